#include "QuizDlg.h"

#include "GuiTest.h"
#include "LoadResource.h"
#include "Menu.h"
#include "QuestionFile.h"
#include "QuizApp.h"
#include "ScriptedModal.h"
#include "SystemMenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString kSample = QStringLiteral(MORVA_SAMPLE);
constexpr int kSampleCount = 12;

std::string ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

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

    ScriptedModal modal;
    CQuizDlg* dlg = nullptr;
    QTemporaryDir dir;
};

TEST_F(MainWindowTest, StartsInAnswerModeWithTheMenuAndToolbarOfTheProgram) {
    Run([&] {
        EXPECT_EQ(Caption(), u"MORVA"_s);
        EXPECT_TRUE(AnswerShown());
        EXPECT_FALSE(EditShown());
        EXPECT_EQ(dlg->AnswerPane().GetSafeHwnd()->pos(), QPoint(10, 30));
        EXPECT_TRUE(Checked(u"モード"_s, u"解答"_s));
        EXPECT_FALSE(Checked(u"モード"_s, u"編集"_s));
        EXPECT_FALSE(Checked(u"表示"_s, u"コメント"_s));
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));

        QStringList menus;
        for (QAction* popup : dlg->GetMenu()->MenuBar()->actions()) {
            QStringList items;
            for (QAction* item : popup->menu()->actions())
                items << item->text();
            menus << popup->text() + u": "_s + items.join(u", "_s);
        }
        EXPECT_EQ(menus, QStringList({u"ファイル: 新規作成, 開く, 保存, 終了"_s,
                                      u"モード: 解答, 編集"_s, u"表示: コメント"_s}));

        // Six buttons across the top of the client area, none with a tooltip.
        const QWidget* bar = dlg->ToolBar().GetSafeHwnd();
        EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(bar->width(), dlg->GetClientRect().width());
        EXPECT_LE(bar->height(), 30);
        for (int id : {ID_FILE_CREATE, ID_FILE_OPEN, ID_FILE_SAVE, ID_MODE_ANSWER, ID_MODE_EDIT,
                       ID_VIEW_COMMENT}) {
            QToolButton* button = dlg->ToolBar().GetButton(id);
            ASSERT_TRUE(button) << id;
            EXPECT_FALSE(button->icon().isNull()) << id;
            EXPECT_TRUE(button->toolTip().isEmpty()) << id;
        }
        EXPECT_FALSE(dlg->ToolBar().GetButton(ID_FILE_QUIT));
        EXPECT_FALSE(Window()->windowIcon().isNull());
    });
    EXPECT_TRUE(modal.messages.empty()); // no toolbar failure
}

TEST_F(MainWindowTest, ModeCommandsShowOnePaneAndMoveTheCheckMark) {
    Run([&] {
        Open(kSample);
        Choose(u"モード"_s, u"編集"_s);
        EXPECT_FALSE(AnswerShown());
        EXPECT_TRUE(EditShown());
        EXPECT_EQ(dlg->EditPane().GetSafeHwnd()->pos(), QPoint(10, 30));
        EXPECT_FALSE(Checked(u"モード"_s, u"解答"_s));
        EXPECT_TRUE(Checked(u"モード"_s, u"編集"_s));

        // Edit mode again redisplays the question, dropping what was typed over it.
        auto* choice = &dlg->EditPane().DlgItem<QLineEdit>(IDC_CHOICE_EDIT_A);
        choice->setText(u"typed"_s);
        ClickToolBar(ID_MODE_EDIT);
        EXPECT_EQ(choice->text(), u"go"_s);
        EXPECT_TRUE(Checked(u"モード"_s, u"編集"_s));

        ClickToolBar(ID_MODE_ANSWER);
        EXPECT_TRUE(AnswerShown());
        EXPECT_FALSE(EditShown());
        EXPECT_TRUE(Checked(u"モード"_s, u"解答"_s));
        EXPECT_FALSE(Checked(u"モード"_s, u"編集"_s));

        Choose(u"モード"_s, u"解答"_s);
        EXPECT_TRUE(AnswerShown());
        EXPECT_TRUE(Checked(u"モード"_s, u"解答"_s));
    });
}

// A mode switch takes the focus into the pane it shows: at its first tab stop the first time, then
// where it last was. Keys then reach only that pane, never the hidden one.
TEST_F(MainWindowTest, AModeSwitchTakesTheFocusAndTheKeysToTheShownPane) {
    struct Way {
        const char* name;
        std::function<void(bool answer)> choose;
    };
    const Way ways[] = {
        {"menu", [this](bool answer) { Choose(u"モード"_s, answer ? u"解答"_s : u"編集"_s); }},
        {"toolbar", [this](bool answer) { ClickToolBar(answer ? ID_MODE_ANSWER : ID_MODE_EDIT); }},
        {"menu by keyboard",
         [](bool answer) {
             // Alt to the menu bar, right to "モード", down into it, and down once more for "編集".
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QWidget* popup = QApplication::activePopupWidget();
             ASSERT_TRUE(popup);
             if (!answer)
                 QTest::keyClick(popup, Qt::Key_Down);
             QTest::keyClick(popup, Qt::Key_Return);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Run([&] {
            Open(kSample);
            const CAnswerDlg& answer = dlg->AnswerPane();
            const CEditDlg& edit = dlg->EditPane();
            auto focusIsShown = [] {
                QWidget* focus = QApplication::focusWidget();
                return focus && focus->isVisible();
            };
            // Question 1 answered right with the mouse: the focus is on "ANSWER", at question 2.
            QTest::mouseClick(answer.GetDlgItem(IDC_CHOICE_A + theApp.m_questions[0]->m_nCorrect),
                              Qt::LeftButton);
            QTest::mouseClick(answer.GetDlgItem(IDC_ACTION), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), answer.GetDlgItem(IDC_ACTION));
            ASSERT_EQ(Position(answer).first, u"2"_s);

            way.choose(false);
            EXPECT_EQ(QApplication::focusWidget(), edit.GetDlgItem(IDC_NUMBER));
            EXPECT_TRUE(focusIsShown());
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return})
                QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(Position(answer).first, u"2"_s);
            EXPECT_TRUE(modal.messages.empty());

            // The editor's "NEXT >>" by the mouse; back in answer mode, Space is not for it.
            QTest::mouseClick(edit.GetDlgItem(IDC_NEXT), Qt::LeftButton);
            ASSERT_EQ(Position(edit).first, u"2"_s);
            way.choose(true);
            EXPECT_EQ(QApplication::focusWidget(), answer.GetDlgItem(IDC_ACTION));
            EXPECT_TRUE(focusIsShown());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(Position(edit).first, u"2"_s);

            way.choose(false);
            EXPECT_EQ(QApplication::focusWidget(), edit.GetDlgItem(IDC_NEXT));
        });
        modal.messages.clear();
    }
}

TEST_F(MainWindowTest, OpenShowsTheFirstQuestionInBothPanesAndThePathAsCaption) {
    Run([&] {
        Open(kSample);
        ASSERT_EQ(modal.fileDialogs.size(), 1u);
        const FileDialogRequest& request = modal.fileDialogs[0];
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::Open);
        EXPECT_EQ(request.title, u"ファイルを選択"_s);
        EXPECT_EQ(request.filters, QStringList({u"CSV(*.csv)"_s, u"すべてのファイル(*)"_s}));

        EXPECT_EQ(Caption(), kSample);
        EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"1"_s, u"12"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"1"_s, u"12"_s));
        EXPECT_EQ(Shown(dlg->AnswerPane().GetDlgItem(IDC_CHOICE_TEXT_B)), u"goes"_s);
        EXPECT_EQ(Shown(dlg->EditPane().GetDlgItem(IDC_CHOICE_EDIT_B)), u"goes"_s);

        // Open again from question 3: both panes go back to question 1.
        QTest::mouseClick(dlg->AnswerPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        QTest::mouseClick(dlg->AnswerPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        EXPECT_EQ(Position(dlg->AnswerPane()).first, u"3"_s);
        modal.AnswerFileDialog(kSample);
        ClickToolBar(ID_FILE_OPEN);
        EXPECT_EQ(Position(dlg->AnswerPane()).first, u"1"_s);
        EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
    });
    EXPECT_TRUE(modal.messages.empty());
}

// Everything Open could change, as the user sees it: caption, list, both panes' positions and
// texts (typed ones included) and the practice pane's underlines.
struct WindowState {
    QString caption;
    std::vector<const CQuestion*> questions;
    QStringList shown;
    std::vector<std::pair<int, int>> underlined;
    bool operator==(const WindowState&) const = default;
};

WindowState StateOf(const CQuizDlg& dlg) {
    WindowState state{dlg.GetSafeHwnd()->windowTitle(), {}, {}, {}};
    for (const auto& question : theApp.m_questions)
        state.questions.push_back(question.get());
    for (int id : {IDC_NUMBER, IDC_TOTAL, IDC_QUESTION, IDC_CHOICE_TEXT_A, IDC_CHOICE_TEXT_B,
                   IDC_CHOICE_TEXT_C, IDC_CHOICE_TEXT_D, IDC_COMMENT})
        state.shown << Shown(dlg.AnswerPane().GetDlgItem(id));
    for (int id : {IDC_NUMBER, IDC_TOTAL, IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B,
                   IDC_CHOICE_EDIT_C, IDC_CHOICE_EDIT_D, IDC_COMMENT})
        state.shown << Shown(dlg.EditPane().GetDlgItem(id));
    state.underlined = UnderlinedRuns(dlg.AnswerPane().GetDlgItem(IDC_QUESTION));
    return state;
}

// A cancelled Open, or one whose file cannot be read, leaves everything as it was.
TEST_F(MainWindowTest, OpenThatIsCancelledOrFailsChangesNothing) {
    Run([&] {
        Open(kSample);
        QTest::mouseClick(dlg->AnswerPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        ClickToolBar(ID_MODE_EDIT);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(dlg->EditPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        auto& typed = dlg->EditPane().DlgItem<QLineEdit>(IDC_CHOICE_EDIT_C);
        QTest::mouseClick(&typed, Qt::LeftButton);
        QTest::keyClicks(&typed, u" typed"_s);
        const WindowState before = StateOf(*dlg);
        ASSERT_EQ(before.shown[0], u"2"_s);
        ASSERT_EQ(before.shown[8], u"3"_s);

        modal.AnswerFileDialog(std::nullopt);
        Choose(u"ファイル"_s, u"開く"_s);
        EXPECT_EQ(StateOf(*dlg), before);
        EXPECT_TRUE(modal.messages.empty());

        Open(dir.filePath(u"gone.csv"_s));
        EXPECT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(StateOf(*dlg), before);

        // Stepping on still starts from where the panes were.
        QTest::mouseClick(dlg->EditPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        EXPECT_EQ(Position(dlg->EditPane()).first, u"4"_s);
    });
}

TEST_F(MainWindowTest, OpenOfAFileWithNoQuestionEmptiesTheListAndTakesItsPath) {
    const QString path = dir.filePath(u"one-byte.csv"_s);
    WriteBytes(path, "\n"); // a final line feed is dropped: no record
    Run([&] {
        Open(kSample);
        Open(path);
        EXPECT_EQ(Caption(), path);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"0"_s, u"0"_s));
        ExpectEmptyPanes();
    });
}

// The file ends for the reader at its first zero byte; Open says where, and how much it left.
TEST_F(MainWindowTest, OpenSaysWhereAZeroByteEndedTheFile) {
    const QString path = dir.filePath(u"zero.csv"_s);
    const std::string line = "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"k\"\r\n";
    WriteBytes(path, line + "\"r\",\"a" + std::string(1, '\0') + "\",\"b\"\r\n" + line + line);
    Run([&] {
        Open(path);
        EXPECT_EQ(
            modal.MessageTexts(),
            std::vector<QString>{
                u"このファイルは 33 バイト目 (先頭を 0 として) にゼロのバイトがあり、問題ファイル"
                u"はそこで終わります。その後の 61 バイトは読み込んでいません。このファイルに保存すると、その部分は失われます。"_s});
        EXPECT_EQ(Caption(), path);
        ASSERT_EQ(theApp.m_questions.GetCount(), 2u); // what was read, as it was read
        EXPECT_EQ(theApp.m_questions[1]->m_strChoice[0], "a");
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"1"_s, u"2"_s));

        modal.messages.clear();
        Open(kSample); // no zero byte: nothing to say
        EXPECT_TRUE(modal.messages.empty());
    });
}

TEST_F(MainWindowTest, OpenOfAFileThatCannotBeReadSaysSoAndChangesNothing) {
    struct Case {
        QString name;
        std::function<QString()> make;
        const char* reason;
    };
    const QString folder = dir.filePath(u"folder.csv"_s);
    const QString locked = dir.filePath(u"locked.csv"_s);
    std::vector<Case> cases = {
        {u"gone"_s, [&] { return dir.filePath(u"gone.csv"_s); }, "No such file or directory"},
        {u"a folder"_s,
         [&] {
             QDir().mkdir(folder);
             return folder;
         },
         "Is a directory"},
    };
    if (geteuid() != 0) // root reads every file
        cases.push_back({u"no permission"_s,
                         [&] {
                             WriteBytes(locked, "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
                             QFile::setPermissions(locked, {});
                             return locked;
                         },
                         "Permission denied"});
    Run([&] {
        Open(kSample);
        QTest::mouseClick(dlg->AnswerPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            modal.messages.clear();
            const QString path = c.make();
            Open(path);
            ASSERT_EQ(modal.messages.size(), 1u);
            const QString text = modal.messages[0].text;
            EXPECT_TRUE(text.contains(path)) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString();
            EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
            EXPECT_EQ(Caption(), kSample);
            EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
            // The panes stay at the question they showed.
            EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"2"_s, u"12"_s));
            EXPECT_EQ(Shown(dlg->AnswerPane().GetDlgItem(IDC_CHOICE_TEXT_B)), u"rained"_s);
        }
    });
}

TEST_F(MainWindowTest, SaveWritesEveryQuestionAndChangesNothingElse) {
    const QString path = dir.filePath(u"saved.csv"_s);
    Run([&] {
        Open(kSample);
        modal.AnswerFileDialog(path);
        Choose(u"ファイル"_s, u"保存"_s);
        ASSERT_EQ(modal.fileDialogs.size(), 2u);
        EXPECT_EQ(modal.fileDialogs[1].mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(modal.fileDialogs[1].title, u"ファイルを選択"_s);
        EXPECT_EQ(Caption(), kSample);
        EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        EXPECT_EQ(ReadBytes(path), WriteQuestionText(theApp.m_questions));

        // Toolbar Save over the file, after New: an empty list is an empty file.
        ClickToolBar(ID_FILE_CREATE);
        modal.AnswerFileDialog(path);
        ClickToolBar(ID_FILE_SAVE);
        EXPECT_EQ(ReadBytes(path), "");
    });
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(modal.questions.empty());
}

// A list whose file would read back different asks first; "いいえ" (the default) writes nothing.
TEST_F(MainWindowTest, SaveAsksFirstWhenTheFileWouldReadBackDifferent) {
    const QString odd = dir.filePath(u"odd.csv"_s);
    std::string lines;
    for (int i = 1; i <= 9; ++i)
        lines += i == 2 || i >= 4 ? "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"say \"hi\"\"\r\n"
                                  : "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    WriteBytes(odd, "ab\"c\",\"x\",\"y\",\"z\",\"w\",1,\"k\"\r\n" + lines);
    const QString saved = dir.filePath(u"saved.csv"_s);
    WriteBytes(saved, "old");
    Run([&] {
        Open(odd);
        ASSERT_EQ(theApp.m_questions.GetCount(), 10u);
        const WindowState before = StateOf(*dlg);
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes);
            modal.questions.clear();
            modal.AnswerFileDialog(saved);
            if (yes)
                modal.AnswerQuestion(true); // else unscripted: the default
            ClickToolBar(ID_FILE_SAVE);
            ASSERT_EQ(modal.questions.size(), 1u);
            EXPECT_EQ(modal.questions[0].text,
                      u"保存したファイルを読み込み直すと、次の問題が今と違ってしまいます。半角の"
                      u"「\"」「+」などが入っていないか確かめてください。\n\n"
                      u"問題 1 の問題文\n問題 3 の解説\n問題 5 の解説\n問題 6 の解説\n"
                      u"問題 7 の解説\nほか 3 問\n\n"
                      u"このまま保存しますか？"_s);
            EXPECT_EQ(modal.questions[0].caption, QCoreApplication::applicationName());
            EXPECT_EQ(ReadBytes(saved), yes ? WriteQuestionText(theApp.m_questions) : "old");
            EXPECT_EQ(StateOf(*dlg), before);
        }
    });
    EXPECT_TRUE(modal.messages.empty());
}

// However little of a long text the panes show, Save writes the file's bytes as they were read.
TEST_F(MainWindowTest, SaveWritesLongTextsWhole) {
    const QString path = dir.filePath(u"long.csv"_s);
    std::string japanese;
    while (japanese.size() < 1'000'000)
        japanese += Sjis("明日は雨が降るでしょう。");
    const std::string bytes = "\"" + std::string(1'000'000, 'x') +
                              "\",\"a\",\"b\",\"c\",\"d\",1,\"" + japanese +
                              "\"\r\n\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    WriteBytes(path, bytes);
    const QString saved = dir.filePath(u"saved.csv"_s);
    Run([&] {
        Open(path);
        ClickToolBar(ID_MODE_EDIT);
        modal.AnswerFileDialog(saved);
        ClickToolBar(ID_FILE_SAVE);
    });
    EXPECT_EQ(ReadBytes(saved), bytes);
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(modal.questions.empty());
}

// The sample keeps to the writer's own form, so it comes back byte for byte.
TEST_F(MainWindowTest, SavedSampleIsTheSampleByteForByte) {
    const QString path = dir.filePath(u"saved.csv"_s);
    Run([&] {
        Open(kSample);
        modal.AnswerFileDialog(path);
        ClickToolBar(ID_FILE_SAVE);
    });
    EXPECT_EQ(ReadBytes(path), ReadBytes(kSample));
}

TEST_F(MainWindowTest, SaveCancelledWritesNothing) {
    Run([&] {
        Open(kSample);
        modal.AnswerFileDialog(std::nullopt);
        Choose(u"ファイル"_s, u"保存"_s);
        EXPECT_EQ(Caption(), kSample);
    });
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(MainWindowTest, SaveThatFailsSaysSoAndLeavesTheTargetAlone) {
    const QString folder = dir.filePath(u"folder.csv"_s);
    QDir().mkdir(folder);
    const QString missing = dir.filePath(u"missing/saved.csv"_s);
    Run([&] {
        Open(kSample);
        for (const auto& [path, reason] : {std::pair{folder, "Is a directory"},
                                           std::pair{missing, "No such file or directory"}}) {
            SCOPED_TRACE(path.toStdString());
            modal.messages.clear();
            modal.AnswerFileDialog(path);
            Choose(u"ファイル"_s, u"保存"_s);
            ASSERT_EQ(modal.messages.size(), 1u);
            EXPECT_TRUE(modal.messages[0].text.contains(path));
            EXPECT_TRUE(modal.messages[0].text.contains(QString::fromLatin1(reason)))
                << modal.messages[0].text.toStdString();
            EXPECT_EQ(Caption(), kSample);
            EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        }
    });
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{u"folder.csv"_s}); // no temporary file left
}

TEST_F(MainWindowTest, NewEmptiesTheListAndKeepsModeAndCaption) {
    Run([&] {
        Choose(u"ファイル"_s, u"新規作成"_s); // on an empty list
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"0"_s, u"0"_s));

        Open(kSample);
        Choose(u"モード"_s, u"編集"_s);
        QTest::mouseClick(dlg->EditPane().GetDlgItem(IDC_NEXT), Qt::LeftButton);
        Choose(u"ファイル"_s, u"新規作成"_s);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        ExpectEmptyPanes();
        EXPECT_EQ(dlg->EditPane().m_nIndex, 0u);
        EXPECT_EQ(Position(dlg->AnswerPane()).second, u"0"_s);
        EXPECT_EQ(Position(dlg->EditPane()).second, u"0"_s);
        EXPECT_EQ(Shown(dlg->EditPane().GetDlgItem(IDC_CHOICE_EDIT_A)), QString());
        EXPECT_EQ(Caption(), kSample);
        EXPECT_TRUE(EditShown());
        EXPECT_TRUE(Checked(u"モード"_s, u"編集"_s));
    });
    EXPECT_TRUE(modal.messages.empty()); // nothing asks to save
}

TEST_F(MainWindowTest, CommentToggleShowsTheWholePaneAndHidesItsCommentAgain) {
    Run([&] {
        // The menu bar and the window frame.
        const int nonClient = dlg->GetWindowRect().height() - dlg->GetClientRect().height();
        const int start = dlg->GetWindowRect().height();
        // Template 102's 385 units are 578 pixels of client area below the menu bar.
        EXPECT_EQ(start, 578 + nonClient - 175);

        const QWidget* pane = dlg->AnswerPane().GetSafeHwnd();
        auto topInClient = [&](int id) {
            return dlg->AnswerPane().GetDlgItem(id)->mapTo(dlg->GetClientArea(), QPoint()).y();
        };
        EXPECT_GE(topInClient(IDC_COMMENT), dlg->GetClientRect().height());
        EXPECT_GE(pane->y() + pane->height(), dlg->GetClientRect().height());
        EXPECT_LE(pane->x() + pane->width(), dlg->GetClientRect().width());

        Choose(u"表示"_s, u"コメント"_s);
        EXPECT_EQ(dlg->GetWindowRect().height(), start + 190);
        EXPECT_TRUE(Checked(u"表示"_s, u"コメント"_s));
        EXPECT_LE(pane->y() + pane->height(), dlg->GetClientRect().height());
        EXPECT_EQ(pane->pos(), QPoint(10, 30));

        ClickToolBar(ID_VIEW_COMMENT);
        EXPECT_EQ(dlg->GetWindowRect().height(), start);
        EXPECT_FALSE(Checked(u"表示"_s, u"コメント"_s));
        EXPECT_TRUE(AnswerShown()); // the mode stays
    });
}

TEST_F(MainWindowTest, AboutBoxThroughTheSystemMenu) {
    Run([&] {
        QMenu* menu = dlg->GetSystemMenu()->Menu();
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? u"-"_s : a->text());
        EXPECT_EQ(items, QStringList({u"移動(&M)"_s, u"閉じる(&C)"_s, u"-"_s,
                                      u"MORVA のﾊﾞｰｼﾞｮﾝ情報(&A)..."_s}));
        auto shown = [menu] { return QTest::qWaitFor([menu] { return menu->isVisible(); }); };

        // A right-click on the window's background (through the window system, which makes the
        // click's context menu event) opens it; Esc closes it.
        QTest::mouseClick(Window()->windowHandle(), Qt::RightButton, {}, QPoint(300, 100));
        ASSERT_TRUE(shown());
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());

        // Alt+Space opens it too; the About item opens the box, which every usual way ends.
        using End = std::function<void(QWidget*)>;
        const std::vector<std::pair<const char*, End>> ends = {
            {"OK",
             [](QWidget* box) {
                 QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
             }},
            {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }},
            {"Esc", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }},
            {"close box", [](QWidget* box) { box->close(); }},
        };
        for (const auto& [name, end] : ends) {
            SCOPED_TRACE(name);
            QString caption, text;
            bool ended = false;
            modal.AnswerDialog([&, end = end](CDialog& about) {
                QWidget* box = about.GetSafeHwnd();
                caption = box->windowTitle();
                text = Shown(box->findChildren<QLabel*>().back());
                end(box);
                ended = !box->isVisible();
            });
            QTest::keyClick(Window(), Qt::Key_Space, Qt::AltModifier);
            ASSERT_TRUE(shown());
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions()[3]).center());
            EXPECT_EQ(modal.dialogs.back(), IDD_ABOUTBOX);
            EXPECT_EQ(caption, u"MORVAのﾊﾞｰｼﾞｮﾝ情報"_s);
            EXPECT_EQ(text, u"MORVA Version 1.0"_s);
            EXPECT_TRUE(ended);
            EXPECT_TRUE(Window()->isVisible()); // back in the main window, unchanged
            EXPECT_EQ(Caption(), u"MORVA"_s);
        }
        EXPECT_EQ(modal.dialogs.size(), 5u);

        // The low four bits of a system command are the window system's: 16 to 31 are About.
        for (const unsigned id : {17u, 31u, 32u}) {
            SCOPED_TRACE(id);
            dlg->GetSystemMenu()->AppendMenu(MF_STRING, id, QString::number(id));
            const std::size_t before = modal.dialogs.size();
            menu->actions().back()->trigger();
            EXPECT_EQ(modal.dialogs.size(), before + (id < 32 ? 1 : 0));
        }
    });
}

TEST_F(MainWindowTest, ExitEndsTheRunAndEmptiesTheList) {
    Run([&] {
        Open(kSample);
        Choose(u"ファイル"_s, u"終了"_s);
        EXPECT_FALSE(Window() && Window()->isVisible());
        EXPECT_EQ(theApp.m_questions.GetCount(),
                  std::size_t{kSampleCount}); // until the window goes
    });
    EXPECT_TRUE(theApp.m_questions.IsEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(MainWindowTest, CloseBoxEndsTheRunAndEmptiesTheList) {
    Run([&] {
        Open(kSample);
        EXPECT_TRUE(Window()->close());
        EXPECT_FALSE(Window()->isVisible());
    });
    EXPECT_TRUE(theApp.m_questions.IsEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

// The window works on the list it is given: opening, adding and its end touch that list alone.
TEST(MainWindow, WorksOnTheListItIsGiven) {
    ScriptedModal modal;
    CQuestionList questions;
    bool ran = false;
    modal.AnswerFileDialog(kSample);
    modal.AnswerDialog([&](CDialog& dialog) {
        ran = true;
        dialog.SendCommand(ID_FILE_OPEN);
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount});
        dialog.SendCommand(ID_MODE_EDIT);
        auto& dlg = static_cast<CQuizDlg&>(dialog);
        QTest::mouseClick(dlg.EditPane().GetDlgItem(IDC_ACTION), Qt::LeftButton);
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount + 1});
        EXPECT_EQ(Shown(dlg.AnswerPane().GetDlgItem(IDC_TOTAL)), u"12"_s);
        dialog.SendCommand(ID_MODE_ANSWER);
        EXPECT_EQ(Shown(dlg.AnswerPane().GetDlgItem(IDC_TOTAL)), u"13"_s);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        dialog.DestroyWindow();
    });
    {
        CQuizDlg dlg(questions);
        AfxSetMainWnd(&dlg);
        dlg.DoModal();
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount + 1}); // until the window goes
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(questions.IsEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

TEST(IconOrigin, CentresWithTruncationTowardZero) {
    struct Case {
        QSize area, icon;
        QPoint origin;
    };
    for (const Case& c : {
             Case{{33, 33}, {32, 32}, {1, 1}},
             Case{{0, 0}, {32, 32}, {-15, -15}}, // -31 / 2 truncates to -15, not -16
             Case{{32, 100}, {32, 32}, {0, 34}}, Case{{35, 30}, {32, 32}, {2, 0}}, // -1 / 2 is 0
         })
        EXPECT_EQ(IconOrigin(c.area, c.icon), c.origin) << c.area.width() << "x" << c.area.height();
}

TEST(ToolBar, FailsWithoutAWindowOrAToolbarResource) {
    CToolBar bar;
    CDialog noWindow(IDD_ABOUTBOX);
    EXPECT_FALSE(bar.CreateEx(&noWindow, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.LoadToolBar(IDR_TOOLBAR));

    TestHost host;
    CDialog* main = AfxGetMainWnd();
    ASSERT_TRUE(bar.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.LoadToolBar(999));
    EXPECT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));
}

} // namespace
