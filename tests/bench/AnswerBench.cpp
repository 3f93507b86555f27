// Showing a question in the practice pane: data exchange of every control, then the markers
// rendered and underlined in the question box, for a 1,000-character question with four marked
// parts. Two such questions take turns, so every show replaces the text. "AndPaint" adds
// painting the pane, as the user then sees it.

#include "AnswerDlg.h"
#include "EditDlg.h"

#include "GuiTest.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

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
            questions.Add(LongQuestion(alternating, letter), "so", "if", "that", "which", 0,
                          "comment");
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

// Showing a question whose text is very long, in either pane, laid out and painted as the user
// sees it: 10 KB, 1 MB and 50 MB of English words, of Japanese (which breaks between characters)
// and of one run of letters without a space or any other place to break a line.
std::string LongText(std::size_t bytes, int content) {
    static const std::string pieces[] = {
        "the mountains together ",
        "\x96\xBE\x93\xFA\x82\xCD\x89\x4A\x82\xAA\x8D\x7E\x82\xE9\x82\xC5\x82\xB5\x81\x42", "x"};
    const std::string& piece = pieces[content];
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

template <class Pane> void ShowLongQuestion(benchmark::State& state) {
    CQuestionList questions;
    for (char letter : {'a', 'b'})
        questions.Add(letter + LongText(static_cast<std::size_t>(state.range(0)),
                                        static_cast<int>(state.range(1))),
                      "so", "if", "that", "which", 0, "comment");
    TestHost host;
    Pane pane(questions);
    host.Show(pane);
    QApplication::processEvents();
    unsigned index = 0;
    for (auto _ : state) {
        pane.ShowQuestion(index ^= 1);
        pane.GetSafeHwnd()->repaint();
        QApplication::processEvents();
    }
}
void ShowLongQuestionAnswerPane(benchmark::State& state) {
    ShowLongQuestion<CAnswerDlg>(state);
}
void ShowLongQuestionEditPane(benchmark::State& state) {
    ShowLongQuestion<CEditDlg>(state);
}
// A key typed into the editor pane's question box while it shows the start of a 1 MB text (the
// box lays its paragraph out again after every key), painted.
void TypeIntoLongText(benchmark::State& state) {
    CQuestionList questions;
    questions.Add(LongText(1'000'000, static_cast<int>(state.range(0))), "so", "if", "that",
                  "which", 0, "");
    TestHost host;
    CEditDlg pane(questions);
    host.Show(pane);
    QWidget* box = pane.GetDlgItem(IDC_QUESTION_EDIT);
    box->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(box, Qt::Key_A);
        pane.GetSafeHwnd()->repaint();
    }
}
BENCHMARK(TypeIntoLongText)->ArgName("content")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void LongTexts(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"bytes", "content"})
        ->ArgsProduct({{10'000, 1'000'000, 50'000'000}, {0, 1, 2}})
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(ShowLongQuestionAnswerPane)->Apply(LongTexts);
BENCHMARK(ShowLongQuestionEditPane)->Apply(LongTexts);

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
