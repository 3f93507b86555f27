#include "AnswerDlg.h"
#include "EditDlg.h"

#include "GuiTest.h"
#include "ScriptedModal.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kNotANumber = u"0 以上の整数を半角数字で入力してください。"_s;
const QString kOutOfRange = u"0 から 10000 までの整数を入力してください。"_s;

constexpr int kChoiceButtons[] = {IDC_CHOICE_A, IDC_CHOICE_B, IDC_CHOICE_C, IDC_CHOICE_D};

// A question's texts as a pane shows them: question, choices (A) to (D), comment.
using Form = std::array<QString, 6>;

// What differs between the panes where they do the same: which controls show a question's texts,
// which of them the user can type into, and what the question box shows before the text.
struct AnswerPane {
    using Dialog = CAnswerDlg;
    static constexpr std::array<int, 6> kTexts = {IDC_QUESTION,      IDC_CHOICE_TEXT_A,
                                                  IDC_CHOICE_TEXT_B, IDC_CHOICE_TEXT_C,
                                                  IDC_CHOICE_TEXT_D, IDC_COMMENT};
    static constexpr std::array kTypable = {IDC_QUESTION, IDC_COMMENT};
    static constexpr char16_t kQuestionPrefix[] = u" ";
};

struct EditPane {
    using Dialog = CEditDlg;
    static constexpr std::array<int, 6> kTexts = {IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A,
                                                  IDC_CHOICE_EDIT_B, IDC_CHOICE_EDIT_C,
                                                  IDC_CHOICE_EDIT_D, IDC_COMMENT};
    static constexpr std::array kTypable = kTexts;
    static constexpr char16_t kQuestionPrefix[] = u"";
};

// Either pane in a test window, driven as a user drives it.
template <class Pane> class QuestionPaneTest : public ::testing::Test {
protected:
    void SetUp() override { host.Show(pane); }

    // Questions "question 1", "a1" ... "comment 1", ..., question i with correct choice i % 4;
    // then shown from the first, as the main window does after Open.
    void Load(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            questions.Add(std::make_unique<CQuestion>("question " + n, "a" + n, "b" + n, "c" + n,
                                                      "d" + n, i % 4, "comment " + n));
        }
        pane.ShowQuestion(0);
    }

    // How question `n` of Load shows.
    static Form FormOf(int n) {
        const QString s = QString::number(n);
        return {QString::fromUtf16(Pane::kQuestionPrefix) + u"question "_s + s,
                u"a"_s + s,
                u"b"_s + s,
                u"c"_s + s,
                u"d"_s + s,
                u"comment "_s + s};
    }
    static Form EmptyForm() { return {QString::fromUtf16(Pane::kQuestionPrefix)}; }

    QWidget* Item(int id) const { return pane.GetDlgItem(id); }
    QString Number() const { return Shown(Item(IDC_NUMBER)); }
    QString Total() const { return Shown(Item(IDC_TOTAL)); }
    Form Texts() const {
        Form form;
        for (std::size_t i = 0; i < form.size(); ++i)
            form[i] = Shown(Item(Pane::kTexts[i]));
        return form;
    }
    // Which of (A) to (D) is checked, -1 for none.
    int Checked() const {
        for (int i = 0; i < 4; ++i)
            if (qobject_cast<QRadioButton*>(Item(kChoiceButtons[i]))->isChecked())
                return i;
        return -1;
    }

    void Click(int id) { QTest::mouseClick(Item(id), Qt::LeftButton); }
    void Check(int choice) { Click(kChoiceButtons[choice]); }
    // Clicks into the field and types over all it holds, each "\n" a press of Enter.
    void Type(int id, const QString& text) {
        QWidget* field = Item(id);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, lines[i]);
        }
    }

    // The list's questions, as pointers: a question that is replaced or changed shows here.
    std::vector<const CQuestion*> Stored() const {
        std::vector<const CQuestion*> stored;
        for (const auto& question : questions)
            stored.push_back(question.get());
        return stored;
    }

    ScriptedModal modal;
    CQuestionList questions;
    TestHost host;
    typename Pane::Dialog pane{questions};
};

struct PaneName {
    template <class Pane> static std::string GetName(int) {
        return std::is_same_v<Pane, AnswerPane> ? "AnswerPane" : "EditPane";
    }
};

using Panes = ::testing::Types<AnswerPane, EditPane>;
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
    EXPECT_EQ(this->questions[0]->m_strText, "question 1");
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
