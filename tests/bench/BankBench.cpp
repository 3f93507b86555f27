// Reading and writing question files of 1,000 to 1,000,000 questions of about 100 bytes each, the
// record-by-record reader for comparison, and the peak memory of reading a 100 MB file.

#include "FileIo.h"
#include "QuestionFile.h"
#include "SampleQuestions.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The questions and their file text, made once per size.
struct Sample {
    CQuestionList questions;
    std::string file;
};

const Sample& SampleOf(std::size_t count) {
    static std::map<std::size_t, Sample> samples;
    auto [it, made] = samples.try_emplace(count);
    if (made) {
        AddQuestions(it->second.questions, count, 1);
        it->second.file = WriteQuestionText(it->second.questions);
    }
    return it->second;
}

// The timed runs measure the work itself on a heap that keeps its pages, as a program's heap does
// once it has held a file's questions: the heap neither returns memory to the system nor maps big
// blocks apart, and one untimed run has grown it. What a first run pays the kernel for fresh
// pages (several microseconds a page on some virtual machines) shows in BM_ReadFilePeakMemory.
void KeepHeapPages() {
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_MAX, 0);
}

template <QuestionVector (*read)(std::string_view)> void Read(benchmark::State& state) {
    const std::string& file = SampleOf(static_cast<std::size_t>(state.range(0))).file;
    KeepHeapPages();
    ReadQuestionText(file); // the same questions, quicker than the record-by-record loop
    for (auto _ : state) {
        QuestionVector questions = read(file);
        benchmark::DoNotOptimize(questions.data());
        // Deleting the questions is the list's business, not the reader's.
        state.PauseTiming();
        questions = QuestionVector();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["bytes_per_question"] =
        static_cast<double>(file.size()) / static_cast<double>(state.range(0));
}

void BM_Read(benchmark::State& state) {
    Read<ReadQuestionText>(state);
}
void BM_ReadByRecords(benchmark::State& state) {
    Read<ReadQuestionTextByRecords>(state);
}

void BM_Write(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
    KeepHeapPages();
    WriteQuestionText(sample.questions);
    for (auto _ : state) {
        std::string file = WriteQuestionText(sample.questions);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample.file.size()));
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024; // kilobytes on Linux
}

// Reads a file of 100 MB from disk into questions: the first read of a big file, page faults and
// all. Reports the heap that the file's bytes and its questions take together, against the file's
// size, and the process's peak resident size when this benchmark runs alone
// (--benchmark_filter=PeakMemory), since other benchmarks' data would count towards that peak.
// The file is written in slices, so making it costs little memory.
void BM_ReadFilePeakMemory(benchmark::State& state) {
    const bool alone = PeakResidentBytes() < 64'000'000;
    char path[] = "/tmp/morva-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (out == nullptr) {
        state.SkipWithError("cannot make a file in /tmp");
        return;
    }
    std::size_t size = 0;
    for (std::uint32_t slice = 1; size < 100'000'000; ++slice) {
        CQuestionList questions;
        AddQuestions(questions, 10'000, slice);
        const std::string text = WriteQuestionText(questions);
        std::fwrite(text.data(), 1, text.size(), out);
        size += text.size();
    }
    std::fclose(out);

    std::size_t count = 0, heap = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        std::string bytes;
        FileError error;
        if (!ReadWholeFile(path, bytes, error)) {
            state.SkipWithError(DescribeInEnglish(error).c_str());
            break;
        }
        const QuestionVector questions = ReadQuestionText(bytes);
        count = questions.size();
        heap = HeapInUse() - before;
    }
    unlink(path);

    const auto perFileByte = [size](double bytes) { return bytes / static_cast<double>(size); };
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["questions"] = static_cast<double>(count);
    state.counters["heap_per_file_byte"] = perFileByte(static_cast<double>(heap));
    if (alone)
        state.counters["peak_rss_per_file_byte"] =
            perFileByte(static_cast<double>(PeakResidentBytes()));
}

// Saving a file of 1,000 questions (about 100 KB) into a folder of 0 to 100,000 other files: each
// save looks through the folder for temporary files that earlier saves left when they died.
void BM_SaveInAFolderOf(benchmark::State& state) {
    char folder[] = "/tmp/morva-bench-save-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    const std::string prefix = std::string(folder) + "/other-";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        if (FILE* f = std::fopen((prefix + std::to_string(i) + ".csv").c_str(), "w"))
            std::fclose(f);
    const std::string path = std::string(folder) + "/q.csv", &file = SampleOf(1'000).file;
    for (auto _ : state) {
        FileError error;
        if (!WriteWholeFileAtomically(path, file, error)) {
            state.SkipWithError(DescribeInEnglish(error).c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Read)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadByRecords)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SaveInAFolderOf)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadFilePeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
