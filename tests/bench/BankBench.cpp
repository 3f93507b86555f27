// Reading and writing question files of 1,000 to 1,000,000 questions of about 100 bytes each,
// beside memchr over the same bytes and the record-by-record reader; saving 1,000,000 questions;
// the peak memory of reading a 100 MB file.

#include "FileIo.h"
#include "QuestionFile.h"
#include "SampleQuestions.h"
#include "Utf8Sniff.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
        AddSampleQuestions(it->second.questions, count, 1);
        it->second.file = WriteQuestionText(it->second.questions);
    }
    return it->second;
}

// The reader takes the file's bytes and rewrites them, so every run reads a fresh copy, made
// while the clock is stopped; deleting the questions is the list's business, not the reader's.
// Clearing gives large blocks back to the system, so runs of many questions also pay for first
// touching their pages, as a real Open does.
void BM_Read(benchmark::State& state) {
    const std::string& file = SampleOf(static_cast<std::size_t>(state.range(0))).file;
    for (auto _ : state) {
        state.PauseTiming();
        FileBytes bytes(file.begin(), file.end());
        state.ResumeTiming();
        CQuestionList questions = ReadQuestionText(std::move(bytes));
        benchmark::DoNotOptimize(questions.GetCount());
        state.PauseTiming();
        questions.ClearQuestions();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["bytes_per_question"] =
        static_cast<double>(file.size()) / static_cast<double>(state.range(0));
}

// The fastest pass there is over the same bytes: memchr for a byte that is not there, as the
// reader's own search for a zero byte.
void BM_Memchr(benchmark::State& state) {
    const std::string& file = SampleOf(static_cast<std::size_t>(state.range(0))).file;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(file.data(), '\0', file.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// Reading a file of 1,000,000 questions (about 100 MB, in the page cache) into memory as Open
// reads it, in pieces each looked through for a zero byte (1), against one read of it whole (0).
void BM_ReadFile(benchmark::State& state) {
    const std::string& file = SampleOf(1'000'000).file;
    const std::string path = "/tmp/morva-bench-read-" + std::to_string(getpid()) + ".csv";
    std::ofstream(path, std::ios::binary) << file;
    for (auto _ : state) {
        FileBytes bytes;
        std::optional<std::uintmax_t> afterZeroByte;
        FileError error;
        const bool read = state.range(0) != 0 ? ReadUpToZeroByte(path, bytes, afterZeroByte, error)
                                              : ReadWholeFile(path, bytes, error);
        if (!read) {
            state.SkipWithError(DescribeInEnglish(error).c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// Open's look at whether a file is UTF-8, over a file of ASCII alone, which it reads through.
void BM_SniffUtf8(benchmark::State& state) {
    const std::string& file = SampleOf(1'000'000).file;
    for (auto _ : state)
        benchmark::DoNotOptimize(SniffUtf8(file));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void BM_ReadByRecords(benchmark::State& state) {
    const std::string& file = SampleOf(static_cast<std::size_t>(state.range(0))).file;
    for (auto _ : state) {
        CQuestionList questions = ReadQuestionTextByRecords(file);
        benchmark::DoNotOptimize(questions.GetCount());
        state.PauseTiming();
        questions.ClearQuestions();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// Formatting alone, as Save does it: in pieces, here handed to a sink that only counts them.
void BM_Write(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t written = 0;
        WriteQuestionText(sample.questions, [&written](std::string_view piece) {
            written += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(written);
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

// What the process holds in memory: its resident size. Large blocks bypass the heap, so the
// heap's own statistics would not see them.
std::int64_t ResidentBytes() {
    std::int64_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024; // kilobytes on Linux
}

// Reads a file of 100 MB from disk into questions: the first read of a big file, page faults and
// all. Reports the memory that the file's bytes and its questions take together, against the file's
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
        AddSampleQuestions(questions, 10'000, slice);
        const std::string text = WriteQuestionText(questions);
        std::fwrite(text.data(), 1, text.size(), out);
        size += text.size();
    }
    std::fclose(out);

    std::size_t count = 0;
    std::int64_t held = 0;
    for (auto _ : state) {
        const std::int64_t before = ResidentBytes();
        FileBytes bytes;
        FileError error;
        if (!ReadWholeFile(path, bytes, error)) {
            state.SkipWithError(DescribeInEnglish(error).c_str());
            break;
        }
        const CQuestionList questions = ReadQuestionText(std::move(bytes));
        count = questions.GetCount();
        held = ResidentBytes() - before;
    }
    unlink(path);

    const auto perFileByte = [size](double bytes) { return bytes / static_cast<double>(size); };
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["questions"] = static_cast<double>(count);
    state.counters["held_per_file_byte"] = perFileByte(static_cast<double>(held));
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

// Save of the list to a file in /tmp, as the program saves: formatted in pieces and written
// through the atomic save, flush to disk included. Reports how much memory grew at most while
// saving, against the file's size (a run of its own, apart from the timed ones).
void BM_Save(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
    const std::string path = "/tmp/morva-bench-save-" + std::to_string(getpid()) + ".csv";
    const std::int64_t before = ResidentBytes();
    std::int64_t grown = 0;
    FileError error;
    const bool saved = WriteWholeFileAtomically(
        path,
        [&](const ByteSink& sink) {
            WriteQuestionText(sample.questions, [&](std::string_view piece) {
                grown = std::max(grown, ResidentBytes() - before);
                return sink(piece);
            });
        },
        error);
    for (auto _ : state) {
        if (!saved ||
            !WriteWholeFileAtomically(
                path, [&](const ByteSink& sink) { WriteQuestionText(sample.questions, sink); },
                error)) {
            state.SkipWithError(DescribeInEnglish(error).c_str());
            break;
        }
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample.file.size()));
    state.counters["growth_per_file_byte"] =
        static_cast<double>(grown) / static_cast<double>(sample.file.size());
}

BENCHMARK(BM_Memchr)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFile)->ArgName("inPieces")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SniffUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByRecords)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SaveInAFolderOf)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckReadBack)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadFilePeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
