// Each figure beside its floor, the least that the same work needs, measured in turns in one
// process (or its children): a run of the figure, then a run of the floor, and again. Prints for
// each the median time of both and the ratio figure / floor of every pair: median, min and max.
// Run it on one core (taskset -c N): the figures are those of one core.
//   floor-bench [PAIRS [WORD]]    PAIRS pairs of each (default 7); with WORD, only the figures
//                                 whose name holds it
// The question file is 1,000,000 questions of 168 bytes (AddAuthoredQuestions); Save writes
// them as read from it, as after an Open; the sheet figures take its first 100,000. Files go to a
// folder of their own in $TMPDIR (or /tmp), where fsync reaches the disk unless that is a memory
// file system (then the save figures say so).

#include "FileIo.h"
#include "QuestionFile.h"
#include "SampleQuestions.h"
#include "Sheet.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Work to be timed; `prepare`, when given, runs before each, off the clock.
struct Timed {
    std::function<void()> run;
    std::function<void()> prepare = [] {};
};

double Milliseconds(const Timed& timed) {
    timed.prepare();
    const auto start = Clock::now();
    timed.run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times the figure and its floor in turns, and prints what the pairs give. `megabytes`, when not
// 0, adds the figure's speed.
const char* g_only = ""; // the word that the figures to run have in their name

void Compare(const char* what, const Timed& figure, const char* floorName, const Timed& floor,
             int pairs, double megabytes = 0) {
    if (std::strstr(what, g_only) == nullptr)
        return;
    Milliseconds(figure); // once each first: the first run of anything pays for more than it
    Milliseconds(floor);
    std::vector<double> figures, floors, ratios;
    for (int i = 0; i < pairs; ++i) {
        figures.push_back(Milliseconds(figure));
        floors.push_back(Milliseconds(floor));
        ratios.push_back(figures.back() / floors.back());
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-44s %9.1f ms", what, Median(figures));
    if (megabytes > 0)
        std::printf(" (%5.0f MB/s)", megabytes / Median(figures) * 1000);
    else
        std::printf("%13s", "");
    std::printf("   %-34s %8.1f ms   ratio %5.2f (%.2f-%.2f)\n", floorName, Median(floors),
                Median(ratios), *low, *high);
    std::fflush(stdout);
}

// Runs a program with standard output to /dev/null; false unless it exits with 0.
bool RunQuietly(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "floor-bench: %s\n", what.c_str());
    std::exit(1);
}

// The floor of a save: one write() of the whole content to a new file beside the target, and
// its flush to disk.
void WriteOnceAndFlush(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0)
        Fail("cannot write " + path);
}

void Save(const CQuestionList& questions, const std::string& path) {
    FileError error;
    if (!WriteWholeFileAtomically(
            path, [&](const ByteSink& sink) { WriteQuestionText(questions, sink); }, error))
        Fail(DescribeInEnglish(error));
}

// Lines, counted with memchr: a pass over the bytes that looks at each once.
std::size_t CountLines(std::string_view bytes) {
    std::size_t lines = 0;
    for (const char *p = bytes.data(), *end = p + bytes.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p)
        ++lines;
    return lines;
}

volatile std::size_t g_sink; // keeps results that are otherwise unused

} // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (argc > 2)
        g_only = argv[2];
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/morva-floor-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        Fail("cannot make a folder in " + folder);
    struct statfs fs {};
    const bool inMemory = statfs(folder.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;

    CQuestionList questions;
    AddAuthoredQuestions(questions, 1'000'000, 1);
    const std::string file = WriteQuestionText(questions);
    const double fileMB = static_cast<double>(file.size()) / 1e6;
    const std::string questionPath = folder + "/questions.csv";
    WriteOnceAndFlush(questionPath, file);
    std::printf("1,000,000 questions, %.1f MB (%.0f bytes each); %d pairs of each, in turns%s\n",
                fileMB, static_cast<double>(file.size()) / 1e6, pairs,
                inMemory ? "; the folder is in memory: fsync does not reach a disk" : "");

    // The reader takes the bytes and rewrites them: each run gets a fresh copy, made off the
    // clock; the questions go off the clock too. Their memory is touched afresh every time, as in
    // a real Open.
    FileBytes bytes;
    CQuestionList read;
    const Timed reading{[&] { read = ReadQuestionText(std::move(bytes)); },
                        [&] {
                            read.ClearQuestions();
                            bytes.assign(file.begin(), file.end());
                        }};
    Compare("reading, in memory", reading, "memchr line count",
            {[&] { g_sink = CountLines(file); }}, pairs, fileMB);

    // What a user saves: the questions of an opened file, as Open made them.
    const CQuestionList opened = ReadQuestionText(file);
    const std::string savePath = folder + "/saved.csv", floorPath = folder + "/floor.csv";
    const Timed floorWrite{[&] { WriteOnceAndFlush(floorPath, file); },
                           [&] { unlink(floorPath.c_str()); }};
    Compare("Save (write only)", {[&] { Save(opened, savePath); }},
            "one write() + fsync, same bytes", floorWrite, pairs, fileMB);
    // Save replaces the file of the run before, and freeing the old file's pages and blocks is
    // part of its time; so it is of a write over an old file of the same size.
    const Timed floorOverwrite{[&] { WriteOnceAndFlush(floorPath, file); },
                               [&] { WriteOnceAndFlush(floorPath, file); }};
    Compare("Save (write only), floor replacing a file", {[&] { Save(opened, savePath); }},
            "write() + fsync over the old file", floorOverwrite, pairs, fileMB);
    Compare("Save as the program does it (check first)", {[&] {
                g_sink = CheckReadBack(opened, 5).count;
                Save(opened, savePath);
            }},
            "one write() + fsync, same bytes", floorWrite, pairs, fileMB);

    // The reader of the same file from disk (the page cache, warm after the first run).
    const Timed readFile{[&] {
                             FileBytes fromDisk;
                             FileError error;
                             if (!ReadWholeFile(questionPath, fromDisk, error))
                                 Fail(DescribeInEnglish(error));
                             read = ReadQuestionText(std::move(fromDisk));
                         },
                         [&] { read.ClearQuestions(); }};
    Compare("morva-check, output to /dev/null", {[&] {
                if (!RunQuietly({MORVA_CHECK, questionPath}))
                    Fail("morva-check did not exit with 0");
            }},
            "the reader, same file", readFile, pairs, fileMB);

    const std::string_view first100k(file.data(), file.size() / 10); // 100,000 whole lines
    const double sheetMB = static_cast<double>(first100k.size()) / 1e6;
    const Timed readPart{[&] { read = ReadQuestionText(first100k); },
                         [&] { read.ClearQuestions(); }};
    Compare("morva-sheet export, 100,000 questions",
            {[&] { g_sink = ExportSheet(first100k, "q.csv").output.size(); }},
            "the reader, same bytes", readPart, pairs, sheetMB);
    const std::string sheet = ExportSheet(first100k, "q.csv").output;
    Compare("morva-sheet import, the same",
            {[&] { g_sink = ImportSheet(sheet, "s.csv").output.size(); }},
            "the reader, of what it gives", readPart, pairs, sheetMB);

    read.ClearQuestions();
    std::filesystem::remove_all(folder);
    return 0;
}
