#include "AnswerDlg.h"

#include "PaneTest.h"

#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kWrong = u"不正解"_s;

// The practice pane in a test window, driven as a user drives it.
class AnswerPaneTest : public PaneTest<AnswerPane> {
protected:
    QString Question() const { return Shown(Item(IDC_QUESTION)); }
};

// What the pane shows and how it steps, alike in both panes, is tested in QuestionPaneTest.
TEST_F(AnswerPaneTest, AnswerOnAnEmptyListDoesNothing) {
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"0"_s);
    EXPECT_EQ(Question(), u" "_s);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(AnswerPaneTest, IsTemplate137) {
    EXPECT_EQ(pane.GetSafeHwnd()->size(), QSize(509, 557)); // 339 by 343 units
    EXPECT_EQ(Shown(Item(IDC_CHOICE_A)), u" (A)："_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_D)), u" (D)："_s);
    EXPECT_EQ(Shown(Item(IDC_ACTION)), u"ANSWER"_s);
    // Tab goes round in template order; the choices are one stop, at the checked (A).
    Item(IDC_NUMBER)->setFocus();
    for (int id :
         {IDC_QUESTION, IDC_ACTION, IDC_PREV, IDC_NEXT, IDC_MOVE, IDC_CHOICE_A, IDC_NUMBER}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Item(id)) << "after Tab, control " << id;
    }
}

TEST_F(AnswerPaneTest, ARightAnswerToTheOnlyQuestionDoesNothing) {
    Load({1});
    Check(1);
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_EQ(Checked(), 1);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(AnswerPaneTest, AWrongAnswerIsReportedAndChangesNothing) {
    Load({1, 2});
    Check(2);
    Click(IDC_ACTION);
    ASSERT_EQ(modal.MessageTexts(), std::vector<QString>{kWrong});
    EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_EQ(Question(), u" question 1"_s);
    EXPECT_EQ(Checked(), 2);
}

TEST_F(AnswerPaneTest, ARightAnswerMovesOnKeepingTheChoice) {
    Load({2, 0, 2});
    Check(2);
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"2"_s);
    EXPECT_EQ(Checked(), 2);
    EXPECT_TRUE(modal.messages.empty());
    Click(IDC_NEXT);
    Click(IDC_ACTION); // right at the last question: nothing
    EXPECT_EQ(Number(), u"3"_s);
    EXPECT_EQ(Checked(), 2);
    EXPECT_TRUE(modal.messages.empty());
}

// ANSWER checks the choice against the question shown, not against any other.
TEST_F(AnswerPaneTest, AnswerIsCheckedAgainstTheQuestionShown) {
    Load({0, 3, 1});
    Click(IDC_NEXT);
    Check(0); // right for question 1, wrong here
    Click(IDC_ACTION);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{kWrong});
    EXPECT_EQ(Number(), u"2"_s);
    Check(3);
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"3"_s);
    EXPECT_EQ(modal.messages.size(), 1u);
}

// Above question 10000 an answer is judged as anywhere else: the number field takes the count as
// its bound.
TEST_F(AnswerPaneTest, AnswersAboveQuestion10000AreJudgedRight) {
    Load(10002); // question n's correct choice is n % 4
    Type(IDC_NUMBER, u"10001"_s);
    Click(IDC_MOVE);
    Check(10001 % 4);
    Click(IDC_ACTION);
    EXPECT_EQ(Number(), u"10002"_s);
    EXPECT_TRUE(modal.messages.empty());
    Check(0); // wrong for question 10002
    Click(IDC_ACTION);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{kWrong});
    EXPECT_EQ(Number(), u"10002"_s);
}

// When the number field cannot be read, ANSWER reads no choice either and judges nothing: it shows
// the field's message alone. (A 0 in the field leaves it as typed when the focus leaves it.)
TEST_F(AnswerPaneTest, AnswerJudgesNothingWhenTheNumberCannotBeRead) {
    const QString notANumber = u"0 以上の整数を半角数字で入力してください。"_s;
    Load({1, 2});
    Type(IDC_NUMBER, u"0"_s);
    Click(IDC_MOVE);
    Type(IDC_NUMBER, u"x"_s);
    Check(1); // right for question 1; the field, left, says what it is missing
    ASSERT_EQ(modal.MessageTexts(), std::vector<QString>{notANumber});
    Click(IDC_ACTION);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>(2, notANumber));
    EXPECT_EQ(Question(), u" question 1"_s);
    EXPECT_EQ(Number(), u"x"_s);
    EXPECT_EQ(Checked(), 1);
}

TEST_F(AnswerPaneTest, ACorrectIndexOutsideTheChoicesIsNeverRight) {
    Load({4, -1});
    for (int question = 0; question < 2; ++question) {
        for (int choice = 0; choice < 4; ++choice) {
            Check(choice);
            Click(IDC_ACTION);
        }
        pane.ShowQuestion(1);
    }
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>(8, kWrong));
    EXPECT_EQ(Number(), u"2"_s);
}

// " 私は (a)毎日 (b)学校へ行く。 コーヒー (c)is (d)good." with the labels and their parts
// underlined; "ー" ends in the byte of "[", and is no marker.
TEST_F(AnswerPaneTest, MarkedPartsAreUnderlinedAfresh) {
    questions.Add(Sjis("私は #毎日 [学校へ行く]。 コーヒー [is] #good."), "", "", "", "", 0, "");
    questions.Add("plain", "", "", "", "", 0, "");
    pane.ShowQuestion(0);
    const std::vector<std::pair<int, int>> runs = {{4, 9}, {10, 18}, {25, 30}, {31, 39}};
    EXPECT_EQ(Question(), u" 私は (a)毎日 (b)学校へ行く。 コーヒー (c)is (d)good."_s);
    EXPECT_EQ(UnderlinedRuns(Item(IDC_QUESTION)), runs);
    // The user clicks into the underlined "毎日" and types; the next question takes nothing of it.
    auto* box = &pane.DlgItem<QTextEdit>(IDC_QUESTION);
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
    // Nothing but the underline is set (with Qt's own line made invisible: the box draws it), and
    // only on the ranges.
    const QTextBlock block = pane.DlgItem<QTextEdit>(IDC_QUESTION).document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextCharFormat format = it.fragment().charFormat();
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        format.clearProperty(QTextFormat::TextUnderlineColor);
        EXPECT_TRUE(format.properties().isEmpty()) << it.fragment().position();
    }
}

// A shortened question keeps its underlines, after the notice in front: a part that runs past the
// cut is underlined up to it, whether its end lies in what is shown of the text or far beyond; a
// part past the cut has none.
TEST_F(AnswerPaneTest, AShortenedQuestionKeepsItsUnderlines) {
    for (const std::size_t tail : {std::size_t{30'000}, std::size_t{3'000'000}}) {
        SCOPED_TRACE(tail);
        questions.ClearQuestions();
        std::string japanese; // two bytes a character
        for (int i = 0; i < 19'900; ++i)
            japanese += Sjis("あ");
        questions.Add("#go [to school] " + japanese + " [" + std::string(tail, 'y') + "] #late", "",
                      "", "", "", 0, "");
        pane.ShowQuestion(0);
        const QString notice = u"［長すぎるため、先頭の 20000 文字だけを表示しています］\n"_s;
        ASSERT_TRUE(Question().startsWith(notice + u" (a)go (b)to school あああ"_s));
        EXPECT_TRUE(Question().endsWith(u"あああ (c)"_s + QString(76, u'y')));
        const int n = static_cast<int>(notice.size());
        EXPECT_EQ(UnderlinedRuns(Item(IDC_QUESTION)),
                  (std::vector<std::pair<int, int>>{
                      {n + 1, n + 6}, {n + 7, n + 19}, {n + 19'921, n + 20'000}}));
    }
}

// A screen reader hears a choice as its label shows it: a long one cut as the label cuts it.
TEST_F(AnswerPaneTest, ALongChoiceIsNamedAsItIsShown) {
    questions.Add("q", std::string(100'000, 'x'), "b", "", "", 0, "");
    pane.ShowQuestion(0);
    const QString name = Item(IDC_CHOICE_A)->accessibleName();
    EXPECT_EQ(name, u"(A) "_s + Shown(Item(IDC_CHOICE_TEXT_A)));
    EXPECT_LT(name.size(), 21'000);
    EXPECT_EQ(Item(IDC_CHOICE_B)->accessibleName(), u"(B) b"_s);
}

TEST_F(AnswerPaneTest, FileTextIsShownAsTyped) {
    questions.Add("<b>x</b> & <img src=y>", "<i>so</i>", "&if", "", "", 0, "line 1\r\nline 2");
    pane.ShowQuestion(0);
    EXPECT_EQ(Question(), u" <b>x</b> & <img src=y>"_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_TEXT_A)), u"<i>so</i>"_s);
    EXPECT_EQ(Shown(Item(IDC_CHOICE_TEXT_B)), u"&if"_s);
    EXPECT_EQ(Shown(Item(IDC_COMMENT)), u"line 1\nline 2"_s);
}

} // namespace
