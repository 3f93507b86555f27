// morva-check as a whole process over a file of 1,000,000 questions (about 100 MB), its output
// thrown away: reading, checking, decoding to UTF-8 and writing, start-up and exit included.
// Measured in real time, since the work is the child's, on as many threads as it takes.

#include "QuestionFile.h"
#include "SampleQuestions.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace {

// The questions BM_Read/1000000 reads, as a file that is removed when the benchmarks end.
class SampleFile {
public:
    SampleFile() {
        CQuestionList questions;
        AddSampleQuestions(questions, 1'000'000, 1);
        const std::string text = WriteQuestionText(questions);
        const int fd = mkstemp(m_path);
        std::FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
        if (out == nullptr)
            return;
        m_size = std::fwrite(text.data(), 1, text.size(), out);
        if (std::fclose(out) != 0 || m_size != text.size())
            m_size = 0;
    }
    ~SampleFile() { unlink(m_path); }
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    const char* Path() const { return m_path; }
    std::size_t Size() const { return m_size; } // 0 when it could not be written

private:
    char m_path[32] = "/tmp/morva-check-bench-XXXXXX";
    std::size_t m_size = 0;
};

// Runs morva-check with standard output to /dev/null; its exit status, or -1.
int RunCheck(bool json, const char* path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char tool[] = MORVA_CHECK, option[] = "--json";
    char* file = const_cast<char*>(path);
    char* plainArgs[] = {tool, file, nullptr};
    char* jsonArgs[] = {tool, option, file, nullptr};
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, tool, &actions, nullptr, json ? jsonArgs : plainArgs, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Argument 0: plain output; 1: --json.
void BM_MorvaCheck(benchmark::State& state) {
    static const SampleFile file;
    if (file.Size() == 0) {
        state.SkipWithError("cannot write the sample file in /tmp");
        return;
    }
    for (auto _ : state) {
        // The sample is clean: any other status means the run failed.
        if (RunCheck(state.range(0) == 1, file.Path()) != 0) {
            state.SkipWithError("morva-check did not exit with 0");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.Size()));
    state.SetLabel(state.range(0) == 1 ? "--json" : "plain");
}

BENCHMARK(BM_MorvaCheck)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
