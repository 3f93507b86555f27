// Peak memory of showing one question whose question text and comment are long, in either pane,
// laid out and painted: how much the peak resident size rises above the resident size before the
// show. A text of 20,000 characters is what the panes show at most; longer ones they cut, and then
// showing them should cost no more. The peak is the kernel's (VmHWM), reset before the show; each
// case runs in a fresh process, so that no case finds what another left in the heap.
//   show-memory-bench                            every case
//   show-memory-bench answer|edit BYTES 0|1      one case (1: Japanese), as a line of figures

#include "AnswerDlg.h"
#include "EditDlg.h"

#include "GuiTest.h"

#include <QApplication>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace {

constexpr double kMB = 1e6;

// From /proc/self/status, in bytes.
double StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key) {
        if (key == name + ":" && status >> kilobytes)
            return kilobytes * 1024;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string Text(std::size_t bytes, bool japanese) {
    const std::string piece = japanese ? "\x96\xBE\x93\xFA\x82\xCD" : "the ";
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

template <class Pane> void Measure(const char* pane, std::size_t bytes, bool japanese) {
    CQuestionList questions;
    questions.Add("short", "so", "if", "that", "which", 0, "k");
    TestHost host;
    Pane shown(questions);
    host.Show(shown); // a short question first: fonts and the like are set up by then
    shown.GetSafeHwnd()->repaint();
    QApplication::processEvents();
    {
        const std::string text = Text(bytes, japanese);
        questions.Add(text, "so", "if", "that", "which", 0, text);
    }
    const double before = StatusField("VmRSS");
    ResetPeak();
    shown.ShowQuestion(1);
    shown.GetSafeHwnd()->repaint();
    QApplication::processEvents();
    const double peak = StatusField("VmHWM");
    std::printf("%-6s %-8s %12zu %12.1f %12.2f\n", pane, japanese ? "Japanese" : "English", bytes,
                before / kMB, (peak - before) / kMB);
}

// This program again, for one case.
bool RunCase(const char* pane, std::size_t bytes, bool japanese) {
    std::string size = std::to_string(bytes), self = "/proc/self/exe", name = pane,
                content = japanese ? "1" : "0";
    char* const args[] = {self.data(), name.data(), size.data(), content.data(), nullptr};
    std::fflush(stdout);
    pid_t child = 0;
    int status = 0;
    return posix_spawn(&child, self.c_str(), nullptr, nullptr, args, environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
        const bool japanese = std::strcmp(argv[3], "1") == 0;
        if (std::strcmp(argv[1], "answer") == 0)
            Measure<CAnswerDlg>("answer", bytes, japanese);
        else
            Measure<CEditDlg>("edit", bytes, japanese);
        return 0;
    }
    std::printf(
        "Peak resident size of showing a question whose text and comment have BYTES each\n");
    std::printf("%-6s %-8s %12s %12s %12s\n", "pane", "content", "bytes", "before_MB",
                "peak_rise_MB");
    for (const bool japanese : {false, true}) {
        const std::size_t shownBytes = japanese ? 40'000 : 20'000; // 20,000 characters
        for (const std::size_t bytes : {shownBytes, std::size_t{50'000'000}})
            for (const char* pane : {"answer", "edit"})
                if (!RunCase(pane, bytes, japanese))
                    return 1;
    }
    return 0;
}
