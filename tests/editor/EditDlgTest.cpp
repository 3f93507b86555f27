#include "EditDlg.h"

#include "PaneTest.h"
#include "QuestionFile.h"

#include <QClipboard>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kOutOfRange = u"0 から 10000 までの整数を入力してください。"_s;
// U+301C wave dash, as Japanese input methods give it, is stored in the code page's own form.
const std::string kWaveDash = "\x81\x60";

// The editor pane in a test window, driven as a user drives it.
class EditPaneTest : public PaneTest<EditPane> {
protected:
    // Clicks into the field and pastes `text` over all it holds.
    void Paste(int id, const QString& text) {
        QApplication::clipboard()->setText(text);
        QWidget* field = Item(id);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
};

void ExpectQuestion(const CQuestion& q, const std::array<std::string, 6>& texts, int correct) {
    EXPECT_EQ(q.GetText(), texts[0]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q.GetChoice(i), texts[i + 1]) << "choice " << i;
    EXPECT_EQ(q.GetComment(), texts[5]);
    EXPECT_EQ(q.m_nCorrect, correct);
}

TEST_F(EditPaneTest, IsTemplate138) {
    EXPECT_EQ(pane.GetSafeHwnd()->size(), QSize(509, 557)); // 339 by 343 units
    const std::pair<int, QString> texts[] = {
        {IDC_ACTION, u"NEW"_s},      {IDC_PREV, u"<< PREV"_s},
        {IDC_NEXT, u"NEXT >>"_s},    {IDC_MOVE, u"Move"_s},
        {IDC_CLEAR, u"Clear"_s},     {IDC_CHOICE_A, u" (A)："_s},
        {IDC_CHOICE_B, u" (B)："_s}, {IDC_CHOICE_C, u" (C)："_s},
        {IDC_CHOICE_D, u" (D)："_s}, {IDC_QUESTION_GROUP, u"Question:"_s},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Shown(Item(id)), text) << id;
    // Each correct-choice button stands left of its choice, on the same row (their texts share a
    // baseline: tests/pane).
    for (int i = 0; i < 4; ++i) {
        const QRect button = Item(kChoiceButtons[i])->geometry();
        const QRect edit = Item(EditPane::kTexts[i + 1])->geometry();
        EXPECT_GE(button.center().y(), edit.top()) << i;
        EXPECT_LE(button.center().y(), edit.bottom()) << i;
        EXPECT_EQ(button.right() + 1, edit.left()) << i;
    }
    // Tab goes round the fields and buttons in template order; the correct-choice buttons are one
    // stop, at the checked (A).
    Item(IDC_NUMBER)->setFocus();
    for (int id : {IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B, IDC_CHOICE_EDIT_C,
                   IDC_CHOICE_EDIT_D, IDC_COMMENT, IDC_ACTION, IDC_PREV, IDC_NEXT, IDC_MOVE,
                   IDC_CHOICE_A, IDC_CLEAR, IDC_NUMBER}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Item(id)) << "after Tab, control " << id;
    }
}

TEST_F(EditPaneTest, NewOnAnEmptyListShowsOneOfOne) {
    Check(2);
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 1u);
    ExpectQuestion(*questions[0], {}, 2);
    EXPECT_EQ(Number(), u"1"_s);
    EXPECT_EQ(Total(), u"1"_s);
    EXPECT_EQ(Checked(), 2);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(EditPaneTest, NewAppendsAtTheEndWhicheverQuestionIsShown) {
    Load(5);
    const std::vector<const CQuestion*> before = Stored();
    Click(IDC_NEXT);
    ASSERT_EQ(Number(), u"2"_s);
    TypeForm(FormOf("new"));
    Check(3);
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 6u);
    ExpectQuestion(*questions[5], {"question new", "anew", "bnew", "cnew", "dnew", "comment new"},
                   3);
    EXPECT_EQ(Number(), u"6"_s);
    EXPECT_EQ(Total(), u"6"_s);
    EXPECT_EQ(Texts(), FormOf("new"));
    const std::vector<const CQuestion*> after = Stored();
    EXPECT_EQ(std::vector(after.begin(), after.begin() + 5), before);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(questions[i]->GetText(), "question " + std::to_string(i + 1));
}

TEST_F(EditPaneTest, ClearEmptiesTheTextsAndNothingElse) {
    Load(3);
    Click(IDC_NEXT);
    Check(2); // checked since the form was last read: Clear unchecks it again
    Click(IDC_CLEAR);
    EXPECT_EQ(Texts(), Form{});
    EXPECT_EQ(Number(), u"2"_s);
    EXPECT_EQ(Total(), u"3"_s);
    EXPECT_EQ(Checked(), 0);
    EXPECT_EQ(questions.GetCount(), 3u);
    Click(IDC_NEXT); // still at question 2
    EXPECT_EQ(Texts(), FormOf("3"));
}

// Leaving the number field shows the question typed there before "NEW" reads the form.
TEST_F(EditPaneTest, NewRightAfterTypingANumberAppendsACopyOfThatQuestion) {
    Load(5);
    Type(IDC_NUMBER, u"4"_s);
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 6u);
    ExpectQuestion(*questions[5], {"question 4", "a4", "b4", "c4", "d4", "comment 4"}, 0);
    EXPECT_EQ(Number(), u"6"_s);
    EXPECT_EQ(Total(), u"6"_s);
}

// A stored byte that begins no character of the code page is shown as a stand-in, which "NEW"
// takes back as the same byte instead of refusing it.
TEST_F(EditPaneTest, NewKeepsStoredBytesThatDoNotDecode) {
    questions.Add("odd \xFD byte", "\xA0", "", "", "", 0, "");
    pane.ShowQuestion(0);
    Click(IDC_ACTION);
    EXPECT_TRUE(modal.messages.empty());
    ASSERT_EQ(questions.GetCount(), 2u);
    ExpectQuestion(*questions[1], {"odd \xFD byte", "\xA0", "", "", "", ""}, 0);
}

TEST_F(EditPaneTest, EnterMakesALineInTheTextAndTheComment) {
    Type(IDC_QUESTION_EDIT, u"line 1\nline 2"_s);
    Type(IDC_COMMENT, u"because\n\nof this\n"_s);
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 1u);
    EXPECT_EQ(questions[0]->GetText(), "line 1\r\nline 2");
    EXPECT_EQ(questions[0]->GetComment(), "because\r\n\r\nof this\r\n");
    EXPECT_EQ(Shown(Item(IDC_COMMENT)), u"because\n\nof this\n"_s);
}

// Enter in the number field moves as in the practice pane (QuestionPaneTest).
TEST_F(EditPaneTest, EnterInAChoicePressesMove) {
    Load(3);
    Click(IDC_NEXT);
    Type(IDC_CHOICE_EDIT_B, u"typed"_s);
    Key(IDC_CHOICE_EDIT_B, Qt::Key_Return); // "Move": question 2 is shown again
    EXPECT_EQ(Shown(Item(IDC_CHOICE_EDIT_B)), u"b2"_s);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(EditPaneTest, NewRefusesWhatTheFileCannotCarryAndKeepsTheForm) {
    Load(2);
    struct Case {
        int field;
        QString text;
        bool paste; // typed, or pasted from another program
        QString message;
    };
    const QString notAdded = u"問題は追加していません。"_s;
    const Case cases[] = {
        {IDC_QUESTION_EDIT, u"He said \"yes\"."_s, false,
         u"問題文に半角の二重引用符「\"」が入っています。問題ファイルではこの記号が項目の区切りに"
         u"なるため、保存すると問題が崩れます。全角の「“」「”」に置き換えてください。"_s +
             notAdded},
        {IDC_CHOICE_EDIT_B, u"1+1"_s, false,
         u"選択肢 (B)に半角のプラス記号「+」が入っています。この記号は問題ファイルを読み込むとき"
         u"に消えてしまいます。全角の「＋」に置き換えてください。"_s +
             notAdded},
        {IDC_CHOICE_EDIT_D, u"한국"_s, false,
         u"選択肢 (D)に、問題ファイルに保存できない文字「한」(U+D55C)が入っています。別の文字に"
         u"置き換えてください。"_s +
             notAdded},
        {IDC_COMMENT, u"いいね\n😀"_s, false,
         u"解説に、問題ファイルに保存できない文字「😀」(U+1F600)が入っています。別の文字に置き"
         u"換えてください。"_s +
             notAdded},
        {IDC_CHOICE_EDIT_A, u"a"_s + QChar(0) + u"b"_s, true,
         u"選択肢 (A)に、問題ファイルに保存できない文字 U+0000 が入っています。別の文字に置き"
         u"換えてください。"_s +
             notAdded},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        TypeForm(FormOf("typed"));
        if (c.paste)
            Paste(c.field, c.text);
        else
            Type(c.field, c.text);
        Check(3);
        const Form typed = Texts();
        ASSERT_EQ(Shown(Item(c.field)), c.text);
        Click(IDC_ACTION);
        EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{c.message}) << c.field;
        EXPECT_EQ(questions.GetCount(), 2u);
        EXPECT_EQ(Texts(), typed);
        EXPECT_EQ(Checked(), 3);
        EXPECT_EQ(Number(), u"1"_s);
    }
}

// A field that shows only the start of a long text cannot make a question: it would lose the
// rest. Clear empties the form, and then NEW works again.
TEST_F(EditPaneTest, NewRefusesAFormThatShowsAShortenedText) {
    questions.Add("q", "a", "b", std::string(30'000, 'c'), "d", 0, "k");
    pane.ShowQuestion(0);
    const Form shown = Texts();
    Click(IDC_ACTION);
    EXPECT_EQ(modal.MessageTexts(),
              std::vector<QString>{
                  u"選択肢 (C)は長すぎるため、先頭の一部だけを表示しています。この表示からは問題を"
                  u"追加できません。「Clear」で空にしてから入力してください。問題は追加していませ"
                  u"ん。"_s});
    EXPECT_EQ(questions.GetCount(), 1u);
    EXPECT_EQ(Texts(), shown);
    Click(IDC_CLEAR);
    TypeForm(FormOf("new"));
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 2u);
    ExpectQuestion(*questions[1], {"question new", "anew", "bnew", "cnew", "dnew", "comment new"},
                   0);
}

// Once the user has replaced a shortened text, notice and all, the field holds a text of their own.
TEST_F(EditPaneTest, NewTakesAShortenedFieldOnceTheUserHasReplacedIt) {
    questions.Add("q", "a", "b", std::string(30'000, 'c'), "d", 0, "k");
    pane.ShowQuestion(0);
    Type(IDC_CHOICE_EDIT_C, u"typed"_s);
    Click(IDC_ACTION);
    EXPECT_TRUE(modal.messages.empty());
    ASSERT_EQ(questions.GetCount(), 2u);
    ExpectQuestion(*questions[1], {"q", "a", "b", "typed", "d", "k"}, 0);
}

// Only the first character the file cannot carry is named, in the fields' tab order.
TEST_F(EditPaneTest, OneMessageForSeveralProblems) {
    Type(IDC_COMMENT, u"\"c\""_s);
    Type(IDC_CHOICE_EDIT_A, u"a+b\"c"_s);
    Click(IDC_ACTION);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.messages[0].text.startsWith(u"選択肢 (A)に半角のプラス記号"_s));
    EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
}

TEST_F(EditPaneTest, NewStoresTypedTextInCodePage932) {
    Type(IDC_QUESTION_EDIT, u"5〜10人"_s);
    Type(IDC_CHOICE_EDIT_A, u"“quoted” ＋ full-width"_s);
    Click(IDC_ACTION);
    ASSERT_EQ(questions.GetCount(), 1u);
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(questions[0]->GetText(), "5" + kWaveDash + "10" + Sjis("人"));
    EXPECT_EQ(questions[0]->GetChoice(0), Sjis("“quoted” ＋ full-width"));
}

// Above question 10000 the number field takes the count as its bound: "NEW" appends without a
// message.
TEST_F(EditPaneTest, NewAppendsWithoutAMessageAboveQuestion10000) {
    Load(10002);
    pane.ShowQuestion(10000);
    ASSERT_EQ(Number(), u"10001"_s);
    TypeForm(FormOf("new"));
    Click(IDC_ACTION);
    EXPECT_TRUE(modal.messages.empty());
    ASSERT_EQ(questions.GetCount(), 10003u);
    ExpectQuestion(*questions[10002],
                   {"question new", "anew", "bnew", "cnew", "dnew", "comment new"}, 0);
    EXPECT_EQ(Number(), u"10003"_s);
    EXPECT_EQ(Total(), u"10003"_s);
}

// Typed questions written by the writer and read by the reader come back, line breaks as lone
// carriage returns, and show in the form as they were typed.
TEST_F(EditPaneTest, TypedQuestionsComeBackThroughTheFile) {
    const Form lines = {u"He went,\nand then\n\nhe came back."_s,
                        u"so"_s,
                        u"if, then"_s,
                        u"that"_s,
                        u"which"_s,
                        u"First line\nsecond line\n"_s};
    const Form japanese = {
        u"私は #毎日 [学校へ行く]。"_s, u"まず"_s, u"次に"_s, u"最後に"_s, u"〜から"_s,
        u"解説：「毎日」は副詞です。"_s};
    TypeForm(lines);
    Check(1);
    Click(IDC_ACTION);
    TypeForm(japanese);
    Check(3);
    Click(IDC_ACTION);
    ASSERT_TRUE(modal.messages.empty());

    const CQuestionList read = ReadQuestionText(WriteQuestionText(questions));
    ASSERT_EQ(read.GetCount(), 2u);
    ExpectQuestion(*read[0],
                   {"He went,\rand then\r\rhe came back.", "so", "if, then", "that", "which",
                    "First line\rsecond line\r"},
                   1);
    ExpectQuestion(*read[1],
                   {Sjis("私は #毎日 [学校へ行く]。"), Sjis("まず"), Sjis("次に"), Sjis("最後に"),
                    kWaveDash + Sjis("から"), Sjis("解説：「毎日」は副詞です。")},
                   3);

    questions.ClearQuestions();
    for (const auto& question : read)
        questions.Add(question->GetText(), question->GetChoice(0), question->GetChoice(1),
                      question->GetChoice(2), question->GetChoice(3), question->m_nCorrect,
                      question->GetComment());
    pane.ShowQuestion(0);
    EXPECT_EQ(Texts(), lines);
}

} // namespace
