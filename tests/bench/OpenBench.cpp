// Open of a file of 1,000,000 questions of 168 bytes (169 MB) in the real program, each run in a
// fresh process: the main window on Qt's offscreen platform, the file dialog answered at once by
// the scripted double. Measured from the click on the toolbar's Open button, where a real dialog
// would return, until the first question has been shown and painted; then Open again over the
// full list (OPENS Opens in all), then New. Reports per run the resident size at start-up and
// after New, the peak resident size after the first two Opens, and the times.
// Beside each run, in turns, a run of the floor: a fresh process that shows a QLabel, reads the
// file with QFile::readAll, puts its first line into the label and paints it. Prints the ratios
// of the pairs (median, min and max): first Open / floor, and Open over an open list / first Open.
// Then the same Opens of a sparse file of 4 GiB that starts with a zero byte, where the question
// file ends: its Open should read next to nothing.
//   open-bench [RUNS [OPENS]]    makes the file in /tmp, then measures RUNS runs (default 5) of
//                                OPENS Opens (default 2)
//   open-bench --churn ...       the same while another process churns memory: takes and touches
//                                1 GB, gives it back, and again
//   open-bench --measure FILE OPENS    one run, as a line of figures (what the runs are)
//   open-bench --floor FILE            one run of the floor: its time in ms

#include "FileIo.h"
#include "QuestionFile.h"
#include "QuizApp.h"
#include "QuizDlg.h"
#include "SampleQuestions.h"
#include "ScriptedModal.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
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
    double openMs = 0, reopenMs = 0, lastMs = 0, startMB = 0, peakOpenMB = 0, peakReopenMB = 0,
           newMB = 0, floorMs = 0;
    std::size_t shown = 0;
    std::size_t messages = 0; // shown by the Opens
};

double OpenAndShow(CQuizDlg& dlg, ScriptedModal& modal, const char* path) {
    modal.AnswerFileDialog(QString::fromLocal8Bit(path));
    const auto start = std::chrono::steady_clock::now();
    dlg.ToolBar().GetButton(ID_FILE_OPEN)->click();
    dlg.GetSafeHwnd()->repaint();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int Measure(int argc, char** argv, const char* path, int opens) {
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
        f.lastMs = f.reopenMs;
        for (int open = 3; open <= opens; ++open)
            f.lastMs = OpenAndShow(dlg, modal, path);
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
    std::printf("%zu %.1f %.1f %.1f %.1f %.1f %.1f %.1f %zu\n", f.shown, f.openMs, f.reopenMs,
                f.lastMs, f.startMB, f.peakOpenMB, f.peakReopenMB, f.newMB, f.messages);
    return 0;
}

// The floor of an Open: a shown label, the file read whole, its first line shown and painted.
int MeasureFloor(int argc, char** argv, const char* path) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("-"));
    label.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const qsizetype lineEnd = bytes.indexOf('\n');
    label.setText(QString::fromLocal8Bit(bytes.left(lineEnd < 0 ? bytes.size() : lineEnd)));
    label.repaint();
    std::printf("%.1f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    return 0;
}

// Takes 1 GB, touches every page, gives it back, and again, until it is killed.
[[noreturn]] void Churn() {
    constexpr std::size_t kSize = std::size_t{1} << 30;
    for (;;) {
        void* const block =
            mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            for (std::size_t at = 0; at < kSize; at += 4096)
                static_cast<char*>(block)[at] = 1;
            munmap(block, kSize);
        }
    }
}

bool MakeFile(const std::string& path) {
    CQuestionList questions;
    AddAuthoredQuestions(questions, 1'000'000, 1);
    FileError error;
    if (WriteWholeFileAtomically(
            path, [&](const ByteSink& sink) { WriteQuestionText(questions, sink); }, error))
        return true;
    std::fprintf(stderr, "open-bench: %s\n", DescribeInEnglish(error).c_str());
    return false;
}

// Runs this program again with `args`, in a process of its own; gives its output, or nothing
// when it failed.
std::optional<std::string> RunSelf(std::vector<std::string> args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char self[] = "/proc/self/exe";
    std::vector<char*> argv{self};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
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
        return std::nullopt;
    return line;
}

// A run of the program, and with `floor` one of the floor after it.
bool RunOnce(const std::string& path, int opens, bool floor, Figures& f) {
    const std::optional<std::string> line = RunSelf({"--measure", path, std::to_string(opens)});
    if (!line || std::sscanf(line->c_str(), "%zu %lf %lf %lf %lf %lf %lf %lf %zu", &f.shown,
                             &f.openMs, &f.reopenMs, &f.lastMs, &f.startMB, &f.peakOpenMB,
                             &f.peakReopenMB, &f.newMB, &f.messages) != 9)
        return false;
    const std::optional<std::string> floorLine = floor ? RunSelf({"--floor", path}) : "0";
    return floorLine && std::sscanf(floorLine->c_str(), "%lf", &f.floorMs) == 1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRatio(const char* what, const std::vector<Figures>& all, double Figures::*figure,
                double Figures::*floor) {
    std::vector<double> ratios;
    for (const Figures& f : all)
        ratios.push_back(f.*figure / f.*floor);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-40s ratio %.2f (%.2f-%.2f)\n", what, Median(ratios), *low, *high);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argc, argv, argv[2], std::max(2, std::atoi(argv[3])));
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return MeasureFloor(argc, argv, argv[2]);
    const bool churn = argc > 1 && std::strcmp(argv[1], "--churn") == 0;
    const int first = churn ? 2 : 1;
    const int runs = argc > first ? std::max(1, std::atoi(argv[first])) : 5;
    const int opens = argc > first + 1 ? std::max(2, std::atoi(argv[first + 1])) : 2;
    const std::string path = "/tmp/morva-open-bench-" + std::to_string(getpid()) + ".csv";
    if (!MakeFile(path))
        return 1;
    pid_t churner = -1;
    if (churn && (churner = fork()) == 0)
        Churn();
    const double fileMB = static_cast<double>(std::ifstream(path, std::ios::ate).tellg()) / kMB;
    std::printf("Open of %.1f MB in the real main window, %d fresh processes of %d Opens%s, each "
                "beside a fresh process of the floor\n",
                fileMB, runs, opens, churn ? ", another process churning memory" : "");
    std::printf("%-4s %10s %8s %9s %8s %8s %9s %11s %11s %9s\n", "run", "questions", "open_ms",
                "reopen_ms", "last_ms", "floor_ms", "start_MB", "peak_MB", "peak2_MB", "new_MB");
    std::vector<Figures> all;
    for (int run = 1; run <= runs; ++run) {
        Figures f;
        if (!RunOnce(path, opens, true, f) || f.shown == 0 || f.messages != 0) {
            std::fprintf(stderr, "open-bench: run %d failed\n", run);
            break;
        }
        std::printf("%-4d %10zu %8.1f %9.1f %8.1f %8.1f %9.1f %5.1f=%.2fx %5.1f=%.2fx %9.1f\n", run,
                    f.shown, f.openMs, f.reopenMs, f.lastMs, f.floorMs, f.startMB, f.peakOpenMB,
                    f.peakOpenMB / fileMB, f.peakReopenMB, f.peakReopenMB / fileMB, f.newMB);
        all.push_back(f);
    }
    if (churner > 0) {
        kill(churner, SIGKILL);
        waitpid(churner, nullptr, 0);
    }
    unlink(path.c_str());
    if (all.size() != static_cast<std::size_t>(runs))
        return 1;

    const std::string sparse = "/tmp/morva-open-bench-" + std::to_string(getpid()) + "-sparse.csv";
    if (!std::ofstream(sparse) || truncate(sparse.c_str(), off_t{4} << 30) != 0) {
        std::fprintf(stderr, "open-bench: cannot make %s\n", sparse.c_str());
        return 1;
    }
    Figures zero;
    const bool zeroRan = RunOnce(sparse, 2, false, zero);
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
    PrintRatio("first Open / floor", all, &Figures::openMs, &Figures::floorMs);
    PrintRatio("Open over an open list / first Open", all, &Figures::reopenMs, &Figures::openMs);
    if (opens > 2)
        PrintRatio("last Open / first Open", all, &Figures::lastMs, &Figures::openMs);
    return 0;
}
