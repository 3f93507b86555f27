#include "AnswerDlg.h"

#include "GuiTest.h"
#include "ScriptedModal.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kWrong = u"不正解"_s;
const QString kNotANumber = u"0 以上の整数を半角数字で入力してください。"_s;
const QString kOutOfRange = u"0 から 10000 までの整数を入力してください。"_s;

constexpr int kChoiceButtons[] = {IDC_CHOICE_A, IDC_CHOICE_B, IDC_CHOICE_C, IDC_CHOICE_D};

// The practice pane in a test window, driven as a user drives it.
class AnswerPaneTest : public ::testing::Test {
protected:
    void SetUp() override { host.Show(pane); }

    // Questions "question 1" ... with choices "a1" ... "d1", the correct index given per question;
    // then shown from the first, as the main window does after Open.
    void Load(std::vector<int> correct) {
        for (std::size_t i = 0; i < correct.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            questions.Add(std::make_unique<CQuestion>("question " + n, "a" + n, "b" + n, "c" + n,
                                                      "d" + n, correct[i], "comment " + n));
        }
        pane.ShowQuestion(0);
    }

    QWidget* Item(int id) const { return pane.GetDlgItem(id); }
    QString Number() const { return Shown(Item(IDC_NUMBER)); }
    QString Total() const { return Shown(Item(IDC_TOTAL)); }
    QString Question() const { return Shown(Item(IDC_QUESTION)); }
    // Which of (A) to (D) is checked, -1 for none.
    int Selected() const {
        for (int i = 0; i < 4; ++i)
            if (qobject_cast<QRadioButton*>(Item(kChoiceButtons[i]))->isChecked())
                return i;
        return -1;
    }

    void Click(int id) { QTest::mouseClick(Item(id), Qt::LeftButton); }
    void Choose(int choice) { Click(kChoiceButtons[choice]); }
    void TypeNumber(const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(Item(IDC_NUMBER));
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    ScriptedModal modal;
    CQuestionList questions;
    TestHost host;
    CAnswerDlg pane{questions};
};

TEST_F(AnswerPaneTest, StartsEmpty) {
    EXPECT_EQ(Number(), u"0"_s);
    EXPECT_EQ(Total(), u"0"_s);
    EXPECT_EQ(Question(), u" "_s);
    for (int id :
         {IDC_CHOICE_TEXT_A, IDC_CHOICE_TEXT_B, IDC_CHOICE_TEXT_C, IDC_CHOICE_TEXT_D, IDC_COMMENT})
        EXPECT_EQ(Shown(Item(id)), u""_s) << id;
    EXPECT_EQ(Selected(), 0);
    for (int id : {IDC_NEXT, IDC_PREV, IDC_ACTION})
        Click(id);
    EXPECT_EQ(Number(), u"0"_s);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(AnswerPaneTest, IsTemplate137) {
    EXPECT_EQ(pane.GetSafeHwnd()->size(), QSize(509, 557)); // 339 by 343 units
    EXPECT_EQ(Shown(Item(IDC_CHOICE_A)), u" (A)："_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_D)), u" (D)："_s);
    EXPECT_EQ(Shown(Item(IDC_ACTION)), u"ANSWER"_s);
    Item(IDC_NUMBER)->setFocus();
    for (int id : {IDC_QUESTION, IDC_ACTION, IDC_PREV, IDC_NEXT, IDC_MOVE, IDC_NUMBER}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Item(id)) << "after Tab, control " << id;
    }
}

TEST_F(AnswerPaneTest, NextAndPrevStopAtTheEnds) {
    Load({0, 0, 0});
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_EQ(Total(), u"3"_s);
    for (const QString& expected : {u"2"_s, u"3"_s, u"3"_s}) {
        Click(IDC_NEXT);
        EXPECT_EQ(Number(), expected);
        EXPECT_EQ(Question(), u" question "_s + expected);
    }
    EXPECT_EQ(Shown(Item(IDC_CHOICE_TEXT_C)), u"c3"_s);
    EXPECT_EQ(Shown(Item(IDC_COMMENT)), u"comment 3"_s);
    for (const QString& expected : {u"2"_s, u"1"_s, u"1"_s}) {
        Click(IDC_PREV);
        EXPECT_EQ(Number(), expected);
    }
}

TEST_F(AnswerPaneTest, OneQuestionGoesNowhere) {
    Load({1});
    Choose(1);
    for (int id : {IDC_NEXT, IDC_PREV, IDC_ACTION})
        Click(id);
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_TRUE(modal.messages.empty());
    for (const QString& typed : {u"1"_s, u"2"_s, u"99"_s}) {
        TypeNumber(typed);
        Click(IDC_MOVE);
        EXPECT_EQ(Number(), u"1"_s);
    }
}

TEST_F(AnswerPaneTest, AWrongAnswerIsReportedAndChangesNothing) {
    Load({1, 2});
    Choose(2);
    Click(IDC_ACTION);
    ASSERT_EQ(modal.MessageTexts(), std::vector<QString>{kWrong});
    EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_EQ(Question(), u" question 1"_s);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(AnswerPaneTest, ARightAnswerMovesOnKeepingTheChoice) {
    Load({2, 0, 2});
    Choose(2);
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"2"_s);
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(modal.messages.empty());
    Click(IDC_NEXT);
    Click(IDC_ACTION); // right at the last question: nothing
    EXPECT_EQ(Number(), u"3"_s);
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(AnswerPaneTest, ACorrectIndexOutsideTheChoicesIsNeverRight) {
    Load({4, -1});
    for (int question = 0; question < 2; ++question) {
        for (int choice = 0; choice < 4; ++choice) {
            Choose(choice);
            Click(IDC_ACTION);
        }
        pane.ShowQuestion(1);
    }
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>(8, kWrong));
    EXPECT_EQ(Number(), u"2"_s);
}

TEST_F(AnswerPaneTest, ChoosingAfterNextGivesWayToTheLastReadChoice) {
    Load({0, 0});
    Choose(3); // not read back: NEXT shows the choice read last, (A)
    Click(IDC_NEXT);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(AnswerPaneTest, MoveTakesTheTypedNumber) {
    Load({0, 0, 0, 0, 0});
    struct Case {
        QString typed;
        QString number;   // the number field afterwards
        QString question; // the question shown then
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {u"3"_s, u"3"_s, u" question 3"_s, {}},
        {u"0"_s, u"0"_s, u" question 3"_s, {}},                // nothing is shown; the 0 stays
        {u"9"_s, u"5"_s, u" question 5"_s, {}},                // above the total: the last one
        {u"10001"_s, u"5"_s, u" question 5"_s, {kOutOfRange}}, // the range message, then the last
        {u"2"_s, u"2"_s, u" question 2"_s, {}},
        {u"abc"_s, u"2"_s, u" question 2"_s, {kNotANumber}}, // the number before, shown again
        {u"2"_s, u"2"_s, u" question 2"_s, {}},              // the question shown, shown again
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        TypeNumber(c.typed);
        Click(IDC_MOVE); // the field loses the focus first, and that moves already
        EXPECT_EQ(Number(), c.number) << c.typed.toStdString();
        EXPECT_EQ(Question(), c.question) << c.typed.toStdString();
        EXPECT_EQ(modal.MessageTexts(), c.messages) << c.typed.toStdString();
    }
}

TEST_F(AnswerPaneTest, EnterInTheNumberFieldMoves) {
    Load({0, 0, 0, 0});
    TypeNumber(u"3"_s);
    QTest::keyClick(Item(IDC_NUMBER), Qt::Key_Return);
    EXPECT_EQ(Number(), u"3"_s);
    EXPECT_EQ(Question(), u" question 3"_s);
    TypeNumber(u"x"_s);
    QTest::keyClick(Item(IDC_NUMBER), Qt::Key_Return);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{kNotANumber});
    EXPECT_EQ(Number(), u"3"_s);
}

TEST_F(AnswerPaneTest, LeavingTheNumberFieldForNextMovesFirst) {
    Load({0, 0, 0, 0, 0});
    TypeNumber(u"3"_s);
    Click(IDC_NEXT);
    EXPECT_EQ(Number(), u"4"_s);
}

TEST_F(AnswerPaneTest, AnEmptyListMovesToItsEmptyState) {
    TypeNumber(u"4"_s);
    Click(IDC_MOVE);
    EXPECT_EQ(Number(), u"0"_s);
    EXPECT_EQ(Question(), u" "_s);
}

// " 私は (a)毎日 (b)学校へ行く。 コーヒー (c)is (d)good." with the labels and their parts
// underlined; "ー" ends in the byte of "[", and is no marker.
TEST_F(AnswerPaneTest, MarkedPartsAreUnderlinedAfresh) {
    questions.Add(std::make_unique<CQuestion>(
        Sjis("私は #毎日 [学校へ行く]。 コーヒー [is] #good."), "", "", "", "", 0, ""));
    questions.Add(std::make_unique<CQuestion>("plain", "", "", "", "", 0, ""));
    pane.ShowQuestion(0);
    const std::vector<std::pair<int, int>> runs = {{4, 9}, {10, 18}, {25, 30}, {31, 39}};
    EXPECT_EQ(Question(), u" 私は (a)毎日 (b)学校へ行く。 コーヒー (c)is (d)good."_s);
    EXPECT_EQ(UnderlinedRuns(Item(IDC_QUESTION)), runs);
    // The user clicks into the underlined "毎日" and types; the next question takes nothing of it.
    auto* box = qobject_cast<QTextEdit*>(Item(IDC_QUESTION));
    QTextCursor inside(box->document());
    inside.setPosition(8);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(inside).center());
    QTest::keyClicks(box, u"x"_s);
    Click(IDC_NEXT);
    EXPECT_EQ(Question(), u" plain"_s);
    EXPECT_TRUE(UnderlinedRuns(Item(IDC_QUESTION)).empty());
    Click(IDC_PREV);
    EXPECT_EQ(Question(), u" 私は (a)毎日 (b)学校へ行く。 コーヒー (c)is (d)good."_s);
    EXPECT_EQ(UnderlinedRuns(Item(IDC_QUESTION)), runs);
    // Nothing but the underline is set, and only on the ranges.
    const QTextBlock block = qobject_cast<QTextEdit*>(Item(IDC_QUESTION))->document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextCharFormat format = it.fragment().charFormat();
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        EXPECT_TRUE(format.properties().isEmpty()) << it.fragment().position();
    }
}

TEST_F(AnswerPaneTest, FileTextIsShownAsTyped) {
    questions.Add(std::make_unique<CQuestion>("<b>x</b> & <img src=y>", "<i>so</i>", "&if", "", "",
                                              0, "line 1\r\nline 2"));
    pane.ShowQuestion(0);
    EXPECT_EQ(Question(), u" <b>x</b> & <img src=y>"_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_TEXT_A)), u"<i>so</i>"_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_TEXT_B)), u"&if"_s);
    EXPECT_EQ(Shown(Item(IDC_COMMENT)), u"line 1\nline 2"_s);
}

} // namespace
