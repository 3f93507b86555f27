// Showing a question in the practice pane: data exchange of every control, then the markers
// rendered and underlined in the question box, for a 1,000-character question with four marked
// parts. Two such questions take turns, so every show replaces the text. "AndPaint" adds
// painting the pane, as the user then sees it.

#include "AnswerDlg.h"

#include "GuiTest.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// About 1,000 characters with the four parts marked early on. English: an English passage with a
// Japanese gloss at its end, as questions are written. Alternating: words of kana and ASCII by
// turns, which splits the text into the most pieces to lay out.
std::string LongQuestion(bool alternating, char letter) {
    std::string text = "#Although the [weather was bad,] we #decided [to go] hiking ";
    std::size_t characters = text.size();
    if (alternating) {
        for (; characters < 1000; characters += 8)
            text += "\x82\xA0\x82\xA2\x82\xA4 " + std::string(3, letter) + ' '; // "あいう xxx "
        return text;
    }
    for (; characters < 900; characters += 25)
        text += std::string(4, letter) + " the mountains together. ";
    for (; characters < 1000; characters += 12) // "明日は雨が降るでしょう。"
        text += "\x96\xBE\x93\xFA\x82\xCD\x89\x4A\x82\xAA\x8D\x7E\x82\xE9\x82\xC5\x82\xB5"
                "\x82\xE5\x82\xA4\x81\x42";
    return text;
}

class PaneFixture {
public:
    explicit PaneFixture(bool alternating) {
        for (char letter : {'a', 'b'})
            questions.Add(std::make_unique<CQuestion>(LongQuestion(alternating, letter), "so", "if",
                                                      "that", "which", 0, "comment"));
        host.Show(pane);
        pane.ShowQuestion(0);
        QApplication::processEvents();
    }

    CQuestionList questions;
    TestHost host;
    CAnswerDlg pane{questions};
};

void ShowQuestion(benchmark::State& state) {
    PaneFixture f(state.range(0) != 0);
    unsigned index = 0;
    for (auto _ : state)
        f.pane.ShowQuestion(index ^= 1);
}
BENCHMARK(ShowQuestion)->ArgName("alternating")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ShowQuestionAndPaint(benchmark::State& state) {
    PaneFixture f(state.range(0) != 0);
    unsigned index = 0;
    for (auto _ : state) {
        f.pane.ShowQuestion(index ^= 1);
        f.pane.GetSafeHwnd()->repaint();
    }
}
BENCHMARK(ShowQuestionAndPaint)
    ->ArgName("alternating")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
