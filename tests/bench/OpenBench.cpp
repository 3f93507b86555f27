// Open of a file of 1,000,000 questions (about 100 MB) in the real program, each run in a fresh
// process: the main window on Qt's offscreen platform, the file dialog answered at once by the
// scripted double. Measured from the click on the toolbar's Open button, where a real dialog
// would return, until the first question has been shown and painted; then Open once more over
// the full list, then New. Reports per run the resident size at start-up and after New, the peak
// resident size after each Open, and the times. Then the same for a sparse file of 4 GiB that
// starts with a zero byte, where the question file ends: its Open should read next to nothing.
//   open-bench [RUNS]            makes the files in /tmp, then measures RUNS runs (default 5)
//   open-bench --measure FILE    one run, as a line of figures (what the runs are)

#include "FileIo.h"
#include "QuestionFile.h"
#include "QuizApp.h"
#include "QuizDlg.h"
#include "SampleQuestions.h"
#include "ScriptedModal.h"

#include <QApplication>
#include <QToolButton>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kMB = 1e6;

double ResidentMB() {
    std::size_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMB;
}

// The peak of this program's own memory (VmHWM). The process's peak (getrusage) would also count
// what the parent had when it started this one.
double PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> kilobytes)
            return kilobytes * 1024 / kMB;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

struct Figures {
    double openMs = 0, reopenMs = 0, startMB = 0, peakOpenMB = 0, peakReopenMB = 0, newMB = 0;
    std::size_t shown = 0;
    std::size_t messages = 0; // shown by the two Opens
};

double OpenAndShow(CQuizDlg& dlg, ScriptedModal& modal, const char* path) {
    modal.AnswerFileDialog(QString::fromLocal8Bit(path));
    const auto start = std::chrono::steady_clock::now();
    dlg.ToolBar().GetButton(ID_FILE_OPEN)->click();
    dlg.GetSafeHwnd()->repaint();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int Measure(int argc, char** argv, const char* path) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ScriptedModal modal;
    Figures f;
    bool ran = false;
    modal.AnswerDialog([&](CDialog& dialog) {
        auto& dlg = static_cast<CQuizDlg&>(dialog);
        QApplication::processEvents();
        f.startMB = ResidentMB();
        f.openMs = OpenAndShow(dlg, modal, path);
        f.peakOpenMB = PeakResidentMB();
        f.shown = theApp.m_questions.GetCount();
        f.reopenMs = OpenAndShow(dlg, modal, path);
        f.peakReopenMB = PeakResidentMB();
        dlg.ToolBar().GetButton(ID_FILE_CREATE)->click();
        f.newMB = ResidentMB();
        f.messages = modal.messages.size();
        ran = true;
    });
    theApp.InitInstance();
    if (!ran) {
        std::fprintf(stderr, "open-bench: the run did not open %s\n", path);
        return 1;
    }
    std::printf("%zu %.1f %.1f %.1f %.1f %.1f %.1f %zu\n", f.shown, f.openMs, f.reopenMs, f.startMB,
                f.peakOpenMB, f.peakReopenMB, f.newMB, f.messages);
    return 0;
}

bool MakeFile(const std::string& path) {
    CQuestionList questions;
    AddSampleQuestions(questions, 1'000'000, 1);
    FileError error;
    if (WriteWholeFileAtomically(
            path, [&](const ByteSink& sink) { WriteQuestionText(questions, sink); }, error))
        return true;
    std::fprintf(stderr, "open-bench: %s\n", DescribeInEnglish(error).c_str());
    return false;
}

// Runs this program again with --measure, in a process of its own; gives its line of figures.
bool RunOnce(const std::string& path, Figures& f) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char self[] = "/proc/self/exe", measure[] = "--measure";
    std::string file = path;
    char* const args[] = {self, measure, file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(line.c_str(), "%zu %lf %lf %lf %lf %lf %lf %zu", &f.shown, &f.openMs,
                       &f.reopenMs, &f.startMB, &f.peakOpenMB, &f.peakReopenMB, &f.newMB,
                       &f.messages) == 8;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argc, argv, argv[2]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string path = "/tmp/morva-open-bench-" + std::to_string(getpid()) + ".csv";
    if (!MakeFile(path))
        return 1;
    const double fileMB = static_cast<double>(std::ifstream(path, std::ios::ate).tellg()) / kMB;
    std::printf("Open of %.1f MB in the real main window, %d fresh processes\n", fileMB, runs);
    std::printf("%-4s %10s %8s %9s %9s %11s %11s %9s\n", "run", "questions", "open_ms", "reopen_ms",
                "start_MB", "peak_MB", "peak2_MB", "new_MB");
    std::vector<Figures> all;
    for (int run = 1; run <= runs; ++run) {
        Figures f;
        if (!RunOnce(path, f) || f.shown == 0 || f.messages != 0) {
            std::fprintf(stderr, "open-bench: run %d failed\n", run);
            unlink(path.c_str());
            return 1;
        }
        std::printf("%-4d %10zu %8.1f %9.1f %9.1f %5.1f=%.2fx %5.1f=%.2fx %9.1f\n", run, f.shown,
                    f.openMs, f.reopenMs, f.startMB, f.peakOpenMB, f.peakOpenMB / fileMB,
                    f.peakReopenMB, f.peakReopenMB / fileMB, f.newMB);
        all.push_back(f);
    }
    unlink(path.c_str());

    const std::string sparse = "/tmp/morva-open-bench-" + std::to_string(getpid()) + "-sparse.csv";
    if (!std::ofstream(sparse) || truncate(sparse.c_str(), off_t{4} << 30) != 0) {
        std::fprintf(stderr, "open-bench: cannot make %s\n", sparse.c_str());
        return 1;
    }
    Figures zero;
    const bool zeroRan = RunOnce(sparse, zero);
    unlink(sparse.c_str());
    // Each Open says where the zero byte ended the file, and nothing else.
    if (!zeroRan || zero.messages != 2) {
        std::fprintf(stderr, "open-bench: the sparse file's run failed\n");
        return 1;
    }
    std::printf(
        "Open of a sparse 4 GiB file that starts with a zero byte: %.1f ms (again: %.1f ms); "
        "peak resident size %.1f MB, %.1f MB at start-up\n",
        zero.openMs, zero.reopenMs, zero.peakReopenMB, zero.startMB);

    const auto range = [&all](double Figures::*field) {
        const auto [low, high] = std::minmax_element(
            all.begin(), all.end(),
            [field](const Figures& a, const Figures& b) { return a.*field < b.*field; });
        return std::pair((*low).*field, (*high).*field);
    };
    const auto [openLow, openHigh] = range(&Figures::openMs);
    const auto [peakLow, peakHigh] = range(&Figures::peakReopenMB);
    const auto [afterNewLow, afterNewHigh] = range(&Figures::newMB);
    double growth = 0;
    for (const Figures& f : all)
        growth = std::max(growth, f.newMB - f.startMB);
    std::printf("open %.0f-%.0f ms; peak with Open over Open %.2f-%.2f times the file; resident "
                "after New %.1f-%.1f MB, at most %.1f MB above start-up\n",
                openLow, openHigh, peakLow / fileMB, peakHigh / fileMB, afterNewLow, afterNewHigh,
                growth);
    return 0;
}
