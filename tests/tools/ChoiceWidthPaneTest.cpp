// morva-check's rule for a choice too wide for the practice pane, against the pane itself: the
// rule is measured from the pane's font and field width, and must stay true to them.
#include "AnswerDlg.h"
#include "ChoiceWidth.h"

#include "GuiTest.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr int kChoiceTexts[] = {IDC_CHOICE_TEXT_A, IDC_CHOICE_TEXT_B, IDC_CHOICE_TEXT_C,
                                IDC_CHOICE_TEXT_D};

// ASCII, kana, kanji and half-width katakana, in runs around the field's width.
std::string RandomChoice(std::mt19937& rng) {
    std::string text;
    for (int n = 25 + static_cast<int>(rng() % 60); n > 0; --n) {
        switch (rng() % 5) {
        case 0:
        case 1:
            text += static_cast<char>(0x20 + rng() % 95);
            break;
        case 2:
            text += {'\x82', static_cast<char>(0x9F + rng() % 83)};
            break;
        case 3:
            text += {'\x8C', static_cast<char>(0x40 + rng() % 63)};
            break;
        default:
            text += static_cast<char>(0xA1 + rng() % 63);
        }
    }
    return text;
}

// The characters at the start of what `label` shows that end within its width.
qsizetype ShownWhole(const QLabel& label) {
    const QFontMetricsF metrics(label.font());
    const QString text = label.text();
    qsizetype shown = 0;
    while (shown < text.size() &&
           metrics.horizontalAdvance(text.left(shown + 1)) <= label.contentsRect().width())
        ++shown;
    return shown;
}

TEST(ChoiceWidthPaneTest, RuleAgreesWithWhatThePaneShows) {
    std::mt19937 rng(17);
    CQuestionList questions;
    TestHost host;
    CAnswerDlg pane(questions);
    host.Show(pane);
    // The first round: choices that end exactly at the field's edge (28 * 703 + 2 * 366 sixty-
    // fourths of a pixel), or a character after it.
    std::string edge;
    for (int i = 0; i < 28; ++i)
        edge += "\x82\xA0"; // あ
    edge += "vv";
    int cut = 0;
    for (int round = 0; round < 100; ++round) {
        std::string choices[4];
        for (std::string& c : choices)
            c = RandomChoice(rng);
        if (round == 0) {
            choices[0] = edge;
            choices[1] = edge + "v";
        }
        questions.Add("Q", choices[0], choices[1], choices[2], choices[3], 0, "");
        pane.ShowQuestion(static_cast<unsigned>(questions.GetCount() - 1));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(choices[i]);
            const auto& label = *qobject_cast<QLabel*>(pane.GetDlgItem(kChoiceTexts[i]));
            const ChoiceFit fit = FitChoice(choices[i]);
            ASSERT_EQ(static_cast<qsizetype>(fit.characters), label.text().size());
            EXPECT_EQ(static_cast<qsizetype>(fit.shown), ShownWhole(label));
            cut += fit.shown < fit.characters ? 1 : 0;
            // What the label draws: the text whole, or cut with "…", as the rule says.
            const QString drawn = label.fontMetrics().elidedText(label.text(), Qt::ElideRight,
                                                                 label.contentsRect().width());
            EXPECT_EQ(drawn == label.text(), fit.shown == fit.characters);
        }
    }
    // Both sides of the edge were tried.
    EXPECT_GT(cut, 50);
    EXPECT_LT(cut, 350);
}

} // namespace
