#pragma once

#include "GuiTest.h"
#include "QuestionList.h"
#include "Resource.h"
#include "ScriptedModal.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>
#include <vector>

class CAnswerDlg;
class CEditDlg;

inline constexpr int kChoiceButtons[] = {IDC_CHOICE_A, IDC_CHOICE_B, IDC_CHOICE_C, IDC_CHOICE_D};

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

// Both panes, each named in the test's name.
struct PaneName {
    template <class Pane> static std::string GetName(int) {
        return std::is_same_v<Pane, AnswerPane> ? "AnswerPane" : "EditPane";
    }
};

using Panes = ::testing::Types<AnswerPane, EditPane>;

// A pane in a test window, driven as a user drives it. The test includes the pane's header.
template <class Pane> class PaneTest : public ::testing::Test {
protected:
    void SetUp() override { host.Show(pane); }

    // Questions "question 1", "a1" ... "d1", "comment 1", ... with the correct index given per
    // question; then shown from the first, as the main window does after Open.
    void Load(const std::vector<int>& correct) {
        for (std::size_t i = 0; i < correct.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            questions.Add("question " + n, "a" + n, "b" + n, "c" + n, "d" + n, correct[i],
                          "comment " + n);
        }
        pane.ShowQuestion(0);
    }
    // `count` of them, question i with correct choice i % 4.
    void Load(int count) {
        std::vector<int> correct;
        for (int i = 1; i <= count; ++i)
            correct.push_back(i % 4);
        Load(correct);
    }

    // How a question of Load, or with these texts, shows.
    static Form FormOf(const std::string& n) {
        const QString s = QString::fromStdString(n);
        return {QString::fromUtf16(Pane::kQuestionPrefix) + QStringLiteral("question ") + s,
                QStringLiteral("a") + s,
                QStringLiteral("b") + s,
                QStringLiteral("c") + s,
                QStringLiteral("d") + s,
                QStringLiteral("comment ") + s};
    }
    static Form FormOf(int n) { return FormOf(std::to_string(n)); }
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
            if (pane.template DlgItem<QRadioButton>(kChoiceButtons[i]).isChecked())
                return i;
        return -1;
    }

    void Click(int id) { QTest::mouseClick(Item(id), Qt::LeftButton); }
    void Check(int choice) { Click(kChoiceButtons[choice]); }
    void Key(int id, Qt::Key key) { QTest::keyClick(Item(id), key); }
    // Clicks into the field and types over all it holds: ASCII on the keyboard, each "\n" a press
    // of Enter, everything else committed by an input method, as Japanese input is.
    void Type(int id, const QString& text) {
        QWidget* field = Item(id);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        for (qsizetype i = 0; i < text.size();) {
            if (text[i] == u'\n') {
                QTest::keyClick(field, Qt::Key_Return);
                ++i;
                continue;
            }
            const bool ascii = text[i].unicode() < 0x80;
            qsizetype end = i;
            while (end < text.size() && text[end] != u'\n' && (text[end].unicode() < 0x80) == ascii)
                ++end;
            const QString run = text.mid(i, end - i);
            if (ascii) {
                QTest::keyClicks(field, run);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(run);
                QApplication::sendEvent(field, &commit);
            }
            i = end;
        }
    }
    void TypeForm(const Form& form) {
        for (std::size_t i = 0; i < form.size(); ++i)
            Type(Pane::kTexts[i], form[i]);
    }

    // The list's questions, as pointers: a question that is replaced or changed shows here.
    std::vector<const CQuestion*> Stored() const { return {questions.begin(), questions.end()}; }

    ScriptedModal modal;
    CQuestionList questions;
    TestHost host;
    typename Pane::Dialog pane{questions};
};
