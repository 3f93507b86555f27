#include "AnswerDlg.h"
#include "EditDlg.h"

#include "PaneTest.h"
#include "Text.h"

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kNotANumber = u"0 以上の整数を半角数字で入力してください。"_s;
const QString kOutOfRange = u"0 から 10000 までの整数を入力してください。"_s;

template <class Pane> using QuestionPaneTest = PaneTest<Pane>;

TYPED_TEST_SUITE(QuestionPaneTest, Panes, PaneName);

TYPED_TEST(QuestionPaneTest, StartsEmptyAndStepsNowhere) {
    EXPECT_EQ(this->Number(), u"0"_s);
    EXPECT_EQ(this->Total(), u"0"_s);
    EXPECT_EQ(this->Texts(), this->EmptyForm());
    EXPECT_EQ(this->Checked(), 0);
    const int question = TypeParam::kTexts[0];
    this->Type(question, u"typed"_s);
    for (int id : {IDC_NEXT, IDC_PREV})
        this->Click(id);
    EXPECT_EQ(Shown(this->Item(question)), u"typed"_s);
    EXPECT_EQ(this->Number(), u"0"_s);
    EXPECT_TRUE(this->questions.IsEmpty());
    EXPECT_TRUE(this->modal.messages.empty());
}

TYPED_TEST(QuestionPaneTest, NextAndPrevStopAtTheEndsAndLeaveTheTypedTextsThere) {
    this->Load(3);
    EXPECT_EQ(this->Number(), u"1"_s);
    EXPECT_EQ(this->Total(), u"3"_s);
    for (int field : TypeParam::kTypable)
        this->Type(field, u"typed"_s);
    this->Click(IDC_PREV);
    for (int field : TypeParam::kTypable)
        EXPECT_EQ(Shown(this->Item(field)), u"typed"_s) << field;
    EXPECT_EQ(this->Number(), u"1"_s);
    for (int expected : {2, 3, 3}) {
        this->Click(IDC_NEXT);
        EXPECT_EQ(this->Number(), QString::number(expected));
        EXPECT_EQ(this->Texts(), this->FormOf(expected));
    }
    this->Type(IDC_COMMENT, u"typed\nlines"_s);
    this->Click(IDC_NEXT);
    EXPECT_EQ(Shown(this->Item(IDC_COMMENT)), u"typed\nlines"_s);
    EXPECT_EQ(this->Number(), u"3"_s);
    for (int expected : {2, 1, 1}) {
        this->Click(IDC_PREV);
        EXPECT_EQ(this->Number(), QString::number(expected));
        EXPECT_EQ(this->Texts(), this->FormOf(expected));
    }
}

TYPED_TEST(QuestionPaneTest, SteppingAwayAndBackShowsTheStoredTexts) {
    this->Load(3);
    const std::vector<const CQuestion*> before = this->Stored();
    for (int field : TypeParam::kTypable)
        this->Type(field, u"typed"_s);
    this->Click(IDC_NEXT);
    EXPECT_EQ(this->Texts(), this->FormOf(2));
    this->Click(IDC_PREV);
    EXPECT_EQ(this->Texts(), this->FormOf(1));
    EXPECT_EQ(this->Stored(), before);
    EXPECT_EQ(this->questions[0]->GetText(), "question 1");
}

TYPED_TEST(QuestionPaneTest, OneQuestionGoesNowhere) {
    this->Load(1);
    for (int id : {IDC_NEXT, IDC_PREV})
        this->Click(id);
    EXPECT_EQ(this->Number(), u"1"_s);
    for (const QString& typed : {u"1"_s, u"2"_s, u"99"_s}) {
        this->Type(IDC_NUMBER, typed);
        this->Click(IDC_MOVE);
        EXPECT_EQ(this->Number(), u"1"_s);
    }
    EXPECT_TRUE(this->modal.messages.empty());
}

TYPED_TEST(QuestionPaneTest, MoveTakesTheTypedNumber) {
    this->Load(5);
    struct Case {
        QString typed;
        QString number; // the number field afterwards
        int shown;      // the question shown then
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {u"3"_s, u"3"_s, 3, {}},
        {u"0"_s, u"0"_s, 3, {}},                // nothing is shown; the 0 stays
        {u"9"_s, u"5"_s, 5, {}},                // above the total: the last one
        {u"10001"_s, u"5"_s, 5, {kOutOfRange}}, // the range message, then the last
        {u"20000"_s, u"5"_s, 5, {kOutOfRange}},
        {u"2"_s, u"2"_s, 2, {}},
        {u"abc"_s, u"2"_s, 2, {kNotANumber}}, // the number before, shown again
        {u"x2"_s, u"2"_s, 2, {kNotANumber}},
        {u"2"_s, u"2"_s, 2, {}}, // the question shown, shown again
    };
    for (const Case& c : cases) {
        this->modal.messages.clear();
        this->Type(IDC_NUMBER, c.typed);
        this->Click(IDC_MOVE); // the field loses the focus first, and that moves already
        EXPECT_EQ(this->Number(), c.number) << c.typed.toStdString();
        EXPECT_EQ(this->Texts(), this->FormOf(c.shown)) << c.typed.toStdString();
        EXPECT_EQ(this->modal.MessageTexts(), c.messages) << c.typed.toStdString();
    }
    EXPECT_EQ(this->questions.GetCount(), 5u);
}

// A list of more than 10000 questions: the number field's bound is its count, so every question
// can be reached; the range message names that bound.
TYPED_TEST(QuestionPaneTest, EveryQuestionOfALargeListCanBeReached) {
    this->Load(10002);
    struct Case {
        QString typed;
        QString number;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {u"10001"_s, u"10001"_s, {}},
        {u"10002"_s, u"10002"_s, {}},
        {u"10003"_s, u"10002"_s, {u"0 から 10002 までの整数を入力してください。"_s}},
        {u"10001"_s, u"10001"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        this->modal.messages.clear();
        this->Type(IDC_NUMBER, c.typed);
        this->Click(IDC_MOVE);
        EXPECT_EQ(this->Number(), c.number);
        EXPECT_EQ(this->Texts(), this->FormOf(c.number.toInt()));
        EXPECT_EQ(this->modal.MessageTexts(), c.messages);
    }
    // Stepping and leaving the field above 10000 read the number too.
    this->modal.messages.clear();
    this->Click(IDC_NEXT);
    this->Type(IDC_NUMBER, u"10002"_s);
    QTest::keyClick(this->Item(IDC_NUMBER), Qt::Key_Tab);
    this->Click(IDC_PREV);
    EXPECT_EQ(this->Number(), u"10001"_s);
    EXPECT_TRUE(this->modal.messages.empty());
}

// Whatever index it is given, a pane shows a question of the list: past the end, the last one.
TYPED_TEST(QuestionPaneTest, AnIndexPastTheEndShowsTheLastQuestion) {
    this->Load(3);
    for (unsigned index : {3u, 7u, 4'000'000'000u}) {
        this->pane.ShowQuestion(index);
        EXPECT_EQ(this->Number(), u"3"_s) << index;
        EXPECT_EQ(this->Texts(), this->FormOf(3)) << index;
        EXPECT_EQ(this->pane.m_nIndex, 2u) << index;
    }
    this->Click(IDC_NEXT); // at the last question: nothing
    EXPECT_EQ(this->Number(), u"3"_s);
    this->Click(IDC_PREV);
    EXPECT_EQ(this->Number(), u"2"_s);
}

TYPED_TEST(QuestionPaneTest, EnterInTheNumberFieldMoves) {
    this->Load(4);
    this->Type(IDC_NUMBER, u"3"_s);
    QTest::keyClick(this->Item(IDC_NUMBER), Qt::Key_Return);
    EXPECT_EQ(this->Number(), u"3"_s);
    EXPECT_EQ(this->Texts(), this->FormOf(3));
    EXPECT_TRUE(this->modal.messages.empty());
    this->Type(IDC_NUMBER, u"x"_s);
    QTest::keyClick(this->Item(IDC_NUMBER), Qt::Key_Return);
    EXPECT_EQ(this->modal.MessageTexts(), std::vector<QString>{kNotANumber});
    EXPECT_EQ(this->Number(), u"3"_s);
}

TYPED_TEST(QuestionPaneTest, LeavingTheNumberFieldForNextMovesFirst) {
    this->Load(5);
    this->Type(IDC_NUMBER, u"3"_s);
    this->Click(IDC_NEXT);
    EXPECT_EQ(this->Number(), u"4"_s);
    EXPECT_EQ(this->Texts(), this->FormOf(4));
}

TYPED_TEST(QuestionPaneTest, AnEmptyListMovesToItsEmptyState) {
    this->Type(IDC_NUMBER, u"4"_s);
    this->Click(IDC_MOVE);
    EXPECT_EQ(this->Number(), u"0"_s);
    EXPECT_EQ(this->Texts(), this->EmptyForm());
}

// A text too long to lay out in time shows its start and says so; the question keeps it whole.
TYPED_TEST(QuestionPaneTest, AVeryLongTextShowsItsStartAndSaysSo) {
    const std::string run(1'000'000, 'x'); // no place to break a line
    const std::string shownWhole(10'000, 'y');
    this->questions.Add(run, shownWhole, "b", "c", "d", 0, run);
    this->questions.Add("short", "a", "b", "c", "d", 0, "k");
    this->pane.ShowQuestion(0);
    const QString notice = u"［長すぎるため、先頭の 20000 文字だけを表示しています］\n"_s;
    const QString prefix = QString::fromUtf16(TypeParam::kQuestionPrefix);
    const Form shown = {notice + prefix + QString(kShownCharacters - prefix.size(), u'x'),
                        QString(10'000, u'y'),
                        u"b"_s,
                        u"c"_s,
                        u"d"_s,
                        notice + QString(kShownCharacters, u'x')};
    EXPECT_EQ(this->Texts(), shown);
    this->Click(IDC_NEXT);
    EXPECT_EQ(this->Texts()[0], prefix + u"short"_s);
    this->Type(IDC_NUMBER, u"1"_s);
    this->Click(IDC_MOVE);
    EXPECT_EQ(this->Texts(), shown);
    EXPECT_EQ(this->questions[0]->GetText(), run);
    EXPECT_EQ(this->questions[0]->GetComment(), run);
}

// The buttons show the choice last read from the controls, never the stored correct choice.
TYPED_TEST(QuestionPaneTest, TheCheckedButtonIsTheOneReadLast) {
    this->Load(3);  // correct choices 1, 2, 3
    this->Check(3); // not read back: NEXT shows the choice read last, (A)
    this->Click(IDC_NEXT);
    EXPECT_EQ(this->Checked(), 0);
    this->Check(2);
    this->Click(IDC_MOVE); // reads the controls
    EXPECT_EQ(this->Checked(), 2);
    this->Click(IDC_NEXT);
    EXPECT_EQ(this->Checked(), 2);
    this->Check(3);
    this->Click(IDC_PREV);
    EXPECT_EQ(this->Checked(), 2);
}

} // namespace
