#pragma once

// The main window's tests' fixture: the program run as a user runs it, and what the tests read of
// it.

#include "QuizDlg.h"

#include "GuiTest.h"
#include "LoadResource.h"
#include "Menu.h"
#include "QtTranslations.h"
#include "QuestionFile.h"
#include "QuizApp.h"
#include "ScriptedModal.h"
#include "SystemMenu.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

inline const QString kSample = QStringLiteral(MORVA_SAMPLE);
inline constexpr int kSampleCount = 12;

inline std::string ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The process's address space in use, in bytes.
inline rlim_t AddressSpaceInUse() {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Makes memory short while it lives: allocations beyond `bytes` of address space fail.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes) {
        EXPECT_EQ(getrlimit(RLIMIT_AS, &m_old), 0);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }

    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_old{};
};

// The program run as a user runs it: theApp.InitInstance() with the main window driven by the
// test, then ended by it or, when the test leaves it open, hidden as a close would.
class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(theApp.m_questions.IsEmpty()); }

    void Run(const std::function<void()>& act) {
        bool ran = false;
        modal.AnswerDialog([this, act, &ran](CDialog& dialog) {
            ran = true;
            dlg = &static_cast<CQuizDlg&>(dialog);
            act();
            dlg = nullptr;
        });
        theApp.InitInstance();
        EXPECT_TRUE(ran) << "the main window never ran";
    }

    QWidget* Window() const { return dlg->GetSafeHwnd(); }
    QString Caption() const { return Window()->windowTitle(); }

    QAction* MenuItem(const QString& popup, const QString& item) const {
        for (QAction* p : dlg->GetMenu()->MenuBar()->actions())
            if (p->text() == popup)
                for (QAction* a : p->menu()->actions())
                    if (a->text() == item)
                        return a;
        ADD_FAILURE() << "no menu item " << item.toStdString();
        return nullptr;
    }

    // Opens the popup on the menu bar and clicks the item, as the user does with the mouse.
    void Choose(const QString& popup, const QString& item) {
        QMenuBar* bar = dlg->GetMenu()->MenuBar();
        QAction* action = MenuItem(popup, item);
        QMenu* menu = nullptr;
        for (QAction* p : bar->actions())
            if (p->text() == popup)
                menu = p->menu(),
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(p).center());
        ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu)) << popup.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    void ClickToolBar(int command) {
        QToolButton* button = dlg->ToolBar().GetButton(command);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool Checked(const QString& popup, const QString& item) const {
        return MenuItem(popup, item)->isChecked();
    }

    // Number field and total of a pane.
    static std::pair<QString, QString> Position(const CDialog& pane) {
        return {Shown(pane.GetDlgItem(IDC_NUMBER)), Shown(pane.GetDlgItem(IDC_TOTAL))};
    }
    // Both panes in their empty state: 0 of 0, and no text but the question box's blank.
    void ExpectEmptyPanes() const {
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Shown(dlg->AnswerPane().GetDlgItem(IDC_QUESTION)), u" "_s);
        for (int id : {IDC_CHOICE_TEXT_A, IDC_CHOICE_TEXT_B, IDC_CHOICE_TEXT_C, IDC_CHOICE_TEXT_D,
                       IDC_COMMENT})
            EXPECT_EQ(Shown(dlg->AnswerPane().GetDlgItem(id)), QString()) << id;
        for (int id : {IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B, IDC_CHOICE_EDIT_C,
                       IDC_CHOICE_EDIT_D, IDC_COMMENT})
            EXPECT_EQ(Shown(dlg->EditPane().GetDlgItem(id)), QString()) << id;
    }
    bool AnswerShown() const { return dlg->AnswerPane().GetSafeHwnd()->isVisible(); }
    bool EditShown() const { return dlg->EditPane().GetSafeHwnd()->isVisible(); }

    void Open(const QString& path) {
        modal.AnswerFileDialog(path);
        Choose(u"ファイル"_s, u"開く"_s);
    }

    // The keyboard alone: a key pressed where the focus is (the window when nothing has it).
    static QWidget* Focused() { return QApplication::focusWidget(); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(Focused() ? Focused() : Window(), key, modifiers);
    }
    // Tabs round until the focus is on `control`; false if it never gets there.
    bool TabTo(const QWidget* control) {
        for (int i = 0; i < 40 && Focused() != control; ++i)
            Press(Qt::Key_Tab);
        return Focused() == control;
    }
    // The ids of the controls of `pane` that Tab (or Shift+Tab) goes through from the focused one,
    // until it comes back there.
    static std::vector<int> TabRound(const CDialog& pane, Qt::Key key) {
        std::vector<int> ids;
        const QWidget* start = Focused();
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(Focused(), key);
            if (Focused() == start)
                break;
            for (int id : kPaneIds)
                if (pane.GetDlgItem(id) == Focused())
                    ids.push_back(id);
        }
        return ids;
    }
    static constexpr int kPaneIds[] = {IDC_NUMBER,        IDC_QUESTION,      IDC_QUESTION_EDIT,
                                       IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B, IDC_CHOICE_EDIT_C,
                                       IDC_CHOICE_EDIT_D, IDC_COMMENT,       IDC_ACTION,
                                       IDC_PREV,          IDC_NEXT,          IDC_MOVE,
                                       IDC_CHOICE_A,      IDC_CHOICE_B,      IDC_CHOICE_C,
                                       IDC_CHOICE_D,      IDC_CLEAR};
    static int CheckedChoice(const CDialog& pane) {
        for (int i = 0; i < 4; ++i)
            if (pane.DlgItem<QRadioButton>(IDC_CHOICE_A + i).isChecked())
                return i;
        return -1;
    }

    ScriptedModal modal;
    CQuizDlg* dlg = nullptr;
    QTemporaryDir dir;
};

// Everything Open could change, as the user sees it: caption, list, both panes' positions and
// texts (typed ones included) and the practice pane's underlines.
struct WindowState {
    QString caption;
    std::vector<const CQuestion*> questions;
    QStringList shown;
    std::vector<std::pair<int, int>> underlined;
    bool operator==(const WindowState&) const = default;
};

inline WindowState StateOf(const CQuizDlg& dlg) {
    WindowState state{dlg.GetSafeHwnd()->windowTitle(), {}, {}, {}};
    for (const auto& question : theApp.m_questions)
        state.questions.push_back(question);
    for (int id : {IDC_NUMBER, IDC_TOTAL, IDC_QUESTION, IDC_CHOICE_TEXT_A, IDC_CHOICE_TEXT_B,
                   IDC_CHOICE_TEXT_C, IDC_CHOICE_TEXT_D, IDC_COMMENT})
        state.shown << Shown(dlg.AnswerPane().GetDlgItem(id));
    for (int id : {IDC_NUMBER, IDC_TOTAL, IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B,
                   IDC_CHOICE_EDIT_C, IDC_CHOICE_EDIT_D, IDC_COMMENT})
        state.shown << Shown(dlg.EditPane().GetDlgItem(id));
    state.underlined = UnderlinedRuns(dlg.AnswerPane().GetDlgItem(IDC_QUESTION));
    return state;
}
