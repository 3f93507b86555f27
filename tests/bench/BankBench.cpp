// Reading and writing question files of 1,000 to 1,000,000 questions of about 100 bytes each, the
// record-by-record reader for comparison, and the peak memory of reading a 100 MB file.

#include "FileIo.h"
#include "QuestionFile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// Deterministic questions of about 100 bytes as written: a sentence of ASCII words and
// double-byte characters, four short choices, an index and a comment.
void AddQuestions(CQuestionList& list, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto text = [&random](std::size_t length) {
        std::string t;
        while (t.size() < length) {
            if (random() % 3 == 0) {
                t += static_cast<char>(0x82);
                t += static_cast<char>(0x9f + random() % 80); // hiragana
            } else {
                t += static_cast<char>('a' + random() % 26);
                if (random() % 5 == 0)
                    t += ' ';
            }
        }
        return t;
    };
    for (std::size_t i = 0; i < count; ++i)
        list.Add(std::make_unique<CQuestion>(
            text(30 + random() % 12), text(5 + random() % 4), text(5 + random() % 4),
            text(5 + random() % 4), text(5 + random() % 4), static_cast<std::int32_t>(random() % 4),
            text(14 + random() % 10)));
}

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

// The read-back check that Save runs before it writes: every question's line written and read
// back, one at a time. Compare with BM_Write of the same size for what it adds to a save.
void BM_CheckReadBack(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const ReadBackCheck check = CheckReadBack(sample.questions, 5);
        if (check.count != 0) {
            state.SkipWithError("the sample does not read back as it is");
            break;
        }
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
        std::string bytes, error;
        if (!ReadWholeFile(path, bytes, error)) {
            state.SkipWithError(error.c_str());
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

BENCHMARK(BM_Read)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadByRecords)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckReadBack)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadFilePeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
