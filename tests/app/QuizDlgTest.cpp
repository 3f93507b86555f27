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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The process's address space in use, in bytes.
rlim_t AddressSpaceInUse() {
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

// Button i's picture as drawn for screens of `ratio` device pixels a pixel: the ith piece of the
// strip, the 1x one with its grey background left out.
QImage ToolbarPicture(int i, qreal ratio) {
    const QString file = ratio >= 2  ? u":/res/bitmap/133@2x.png"_s
                         : ratio > 1 ? u":/res/bitmap/133@1.5x.png"_s
                                     : u":/res/bitmap/133.bmp"_s;
    const QImage strip = QImage(file).convertToFormat(QImage::Format_ARGB32);
    const int width = strip.width() / 6;
    QImage picture = strip.copy(i * width, 0, width, strip.height());
    if (file.endsWith(u".bmp"_s))
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == qRgb(192, 192, 192))
                    picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// At the screen's ratio (the suite runs once more at 1.5 and 2), each button shows its own
// picture, the one drawn for that ratio, on the window's own colour.
TEST_F(MainWindowTest, EveryToolbarButtonShowsItsOwnPictureOnTheWindowsColour) {
    Run([&] {
        const qreal ratio = Window()->devicePixelRatioF();
        const QWidget* bar = dlg->ToolBar().GetSafeHwnd();
        EXPECT_EQ(bar->palette().color(bar->backgroundRole()),
                  Window()->palette().color(QPalette::Window));
        int i = 0;
        for (int id : {ID_FILE_CREATE, ID_FILE_OPEN, ID_FILE_SAVE, ID_MODE_ANSWER, ID_MODE_EDIT,
                       ID_VIEW_COMMENT}) {
            SCOPED_TRACE(id);
            QToolButton* button = dlg->ToolBar().GetButton(id);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->iconSize(), QSize(16, 15));
            const QPixmap shown = button->icon().pixmap(button->iconSize(), ratio);
            EXPECT_EQ(shown.devicePixelRatio(), ratio);
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      ToolbarPicture(i++, ratio));
        }
        EXPECT_EQ(i, 6);
        // The window icon has a size of its own for the screen too.
        const QImage icon = Window()->windowIcon().pixmap(kIconSize, ratio).toImage();
        EXPECT_EQ(icon.size(), kIconSize * ratio);
    });
}

// The About box's icon is the one drawn for the screen, at the icon size.
TEST_F(MainWindowTest, TheAboutBoxPictureIsDrawnForTheScreen) {
    Run([&] {
        QImage shown;
        bool ran = false;
        modal.AnswerDialog([&](CDialog& about) {
            ran = true;
            for (const QLabel* label : about.GetSafeHwnd()->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    shown = label->pixmap().toImage();
            about.EndDialog(IDOK);
        });
        dlg->GetSystemMenu()->Menu()->actions().back()->trigger();
        ASSERT_TRUE(ran);
        const qreal ratio = Window()->devicePixelRatioF();
        EXPECT_EQ(shown.size(), kIconSize * ratio);
        EXPECT_EQ(shown, LoadIcon(IDR_MAINFRAME).pixmap(kIconSize, ratio).toImage());
        if (ratio > 1) { // not the 32-pixel icon made larger
            const QImage plain = LoadIcon(IDR_MAINFRAME).pixmap(kIconSize, 1).toImage();
            EXPECT_NE(shown,
                      plain.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(shown.format()));
        }
    });
}

// The sharper pictures are drawn at their size, not the 1x ones made larger: both ways of
// scaling up give other pixels.
TEST(Pictures, TheSharperOnesAreDrawnForTheirSize) {
    for (const qreal ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap strip = LoadBitmap(IDR_TOOLBAR, ratio);
        EXPECT_EQ(strip.devicePixelRatio(), ratio);
        EXPECT_EQ(strip.deviceIndependentSize().toSize(), QSize(96, 15));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const QImage sharp = ToolbarPicture(i, ratio);
            for (const Qt::TransformationMode mode :
                 {Qt::FastTransformation, Qt::SmoothTransformation})
                EXPECT_NE(ToolbarPicture(i, 1).scaled(sharp.size(), Qt::IgnoreAspectRatio, mode),
                          sharp);
        }
        const QIcon icon = LoadIcon(IDR_MAINFRAME);
        const QImage sharp = icon.pixmap(kIconSize, ratio).toImage();
        ASSERT_EQ(sharp.size(), kIconSize * ratio);
        const QImage plain = icon.pixmap(kIconSize, 1).toImage();
        EXPECT_NE(plain.scaled(sharp.size()).convertToFormat(sharp.format()), sharp);
    }
    EXPECT_EQ(LoadBitmap(IDR_TOOLBAR, 1).devicePixelRatio(), 1);
    EXPECT_EQ(LoadBitmap(IDR_TOOLBAR, 1).size(), QSize(96, 15));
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
        Open(kSample);
        // The message comes once the panes show what was read.
        std::vector<std::pair<QString, QString>> behind;
        modal.whileMessage = [&] { behind.push_back(Position(dlg->AnswerPane())); };
        Open(path);
        EXPECT_EQ(behind, (std::vector{std::pair(u"1"_s, u"2"_s)}));
        modal.whileMessage = nullptr;
        EXPECT_EQ(
            modal.MessageTexts(),
            std::vector<QString>{
                u"このファイルは 33 バイト目 (先頭を 0 として) にゼロのバイトがあり、問題ファイル"
                u"はそこで終わります。その後の 61 バイトは読み込んでいません。このファイルに保存すると、その部分は失われます。"_s});
        EXPECT_EQ(Caption(), path);
        ASSERT_EQ(theApp.m_questions.GetCount(), 2u); // what was read, as it was read
        EXPECT_EQ(theApp.m_questions[1]->GetChoice(0), "a");
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"1"_s, u"2"_s));

        modal.messages.clear();
        Open(kSample); // no zero byte: nothing to say
        EXPECT_TRUE(modal.messages.empty());
    });
}

// A file that looks like UTF-8 (the rule morva-check warns by) is read as any other, and then one
// message says so and how to convert it. Code page 932 text says nothing.
TEST_F(MainWindowTest, OpenSaysWhenAFileLooksLikeUtf8) {
    const std::string ascii = "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"k\"\r\n";
    const std::string utf8 = "\"\xE6\x98\x8E\xE6\x97\xA5\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    const auto notice = [](int line, const QString& iconv) {
        return u"このファイルは UTF-8 で書かれているようです ("_s + QString::number(line) +
               u" 行目から)。MORVA は問題ファイルをシフト JIS (コードページ 932) として読むため、英数字以外の文字は文字化けして表示されます。\n\n変換するには、表計算ソフトで保存した CSV なら\n  morva-sheet import FILE OUT.csv\nそれ以外の問題ファイルなら\n  "_s +
               iconv + u"\nとしてから、OUT.csv を開いてください。"_s;
    };
    const QString plainIconv = u"iconv -f UTF-8 -t CP932 FILE > OUT.csv"_s;
    const QString zeroNotice =
        u"このファイルは 59 バイト目 (先頭を 0 として) にゼロのバイトがあり、問題ファイルはそこで終わります。その後の 2 バイトは読み込んでいません。このファイルに保存すると、その部分は失われます。"_s;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"UTF-8 from line 2", ascii + utf8, {notice(2, plainIconv)}},
        {"a byte order mark",
         "\xEF\xBB\xBF" + ascii,
         {notice(1, u"tail -c +4 FILE | iconv -f UTF-8 -t CP932 > OUT.csv"_s)}},
        {"code page 932", ascii + Sjis("\"明日\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n"), {}},
        {"ASCII", ascii + ascii, {}},
        {"UTF-8 and a zero byte",
         utf8 + ascii + std::string(1, '\0') + "xy",
         {zeroNotice + u"\n\n"_s + notice(1, plainIconv)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"file.csv"_s);
        WriteBytes(path, c.bytes);
        modal.messages.clear();
        Run([&] {
            std::vector<std::pair<QString, QString>> behind;
            modal.whileMessage = [&] { behind.push_back(Position(dlg->AnswerPane())); };
            Open(path);
            modal.whileMessage = nullptr;
            EXPECT_EQ(modal.MessageTexts(), c.messages);
            // Read as ever; the message comes once the panes show what was read.
            const CQuestionList expected = ReadQuestionText(c.bytes);
            ASSERT_EQ(theApp.m_questions.GetCount(), expected.GetCount());
            EXPECT_EQ(theApp.m_questions[0]->GetText(), expected[0]->GetText());
            const auto shown = std::pair(u"1"_s, QString::number(expected.GetCount()));
            EXPECT_EQ(behind, std::vector(c.messages.size(), shown));
            EXPECT_EQ(Caption(), path);
        });
    }
}

TEST_F(MainWindowTest, OpenOfAFileThatCannotBeReadSaysSoAndChangesNothing) {
    struct Case {
        QString name;
        std::function<QString()> make;
        const char* reason;
    };
    const QString folder = dir.filePath(u"folder.csv"_s);
    const QString locked = dir.filePath(u"locked.csv"_s);
    const QString pipe = dir.filePath(u"pipe.csv"_s);
    std::vector<Case> cases = {
        {u"gone"_s, [&] { return dir.filePath(u"gone.csv"_s); },
         "ファイルまたはフォルダーが見つかりません。"},
        {u"a folder"_s,
         [&] {
             QDir().mkdir(folder);
             return folder;
         },
         "ファイルではなくフォルダーです。"},
        // Neither may block the program: a pipe without a writer, a device without an end.
        {u"a pipe"_s,
         [&] {
             mkfifo(QFile::encodeName(pipe).constData(), 0600);
             return pipe;
         },
         "通常のファイルではありません (デバイスやパイプなど)。"},
        {u"a device"_s, [] { return u"/dev/zero"_s; },
         "通常のファイルではありません (デバイスやパイプなど)。"},
    };
    if (geteuid() != 0) // root reads every file
        cases.push_back({u"no permission"_s,
                         [&] {
                             WriteBytes(locked, "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
                             QFile::setPermissions(locked, {});
                             return locked;
                         },
                         "アクセスが許可されていません。"});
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
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
            EXPECT_EQ(text, u"ファイルを読み込めませんでした。\n"_s + path + u'\n' +
                                QString::fromUtf8(c.reason));
            EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
            EXPECT_EQ(Caption(), kSample);
            EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
            // The panes stay at the question they showed.
            EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"2"_s, u"12"_s));
            EXPECT_EQ(Shown(dlg->AnswerPane().GetDlgItem(IDC_CHOICE_TEXT_B)), u"rained"_s);
        }
    });
}

// The old list goes before the new one is built; should memory run out while building, the
// message says so and the list is left empty. Memory is made short once the file's bytes could
// still be read but not its questions made: 1,000,000 empty lines take 7 MB as bytes and some
// 56 MB as questions.
TEST_F(MainWindowTest, OpenThatRunsOutOfMemoryWhileBuildingSaysSoAndLeavesAnEmptyList) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space up front, so a "
                        "limit on the address space cannot make memory short under it";
    const QString path = dir.filePath(u"many.csv"_s);
    std::string lines;
    for (int i = 0; i < 1'000'000; ++i)
        lines += ",,,,,,\n";
    WriteBytes(path, lines);
    Run([&] {
        Open(kSample);
        modal.AnswerFileDialog(path);
        {
            const AddressSpaceLimit limit(AddressSpaceInUse() + (7 + 24) * (rlim_t{1} << 20));
            ClickToolBar(ID_FILE_OPEN);
        }
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(
            modal.messages[0].text,
            u"ファイルを読み込めませんでした。\n"_s + path +
                u"\nファイルが大きすぎて、メモリーに読み込めません。\n問題の一覧は空になりました。"_s);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"0"_s, u"0"_s));
        EXPECT_EQ(Caption(), path);

        // With memory back, the same file opens.
        modal.AnswerFileDialog(path);
        ClickToolBar(ID_FILE_OPEN);
        EXPECT_EQ(theApp.m_questions.GetCount(), 1'000'000u);
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"1"_s, u"1000000"_s));
        EXPECT_EQ(modal.messages.size(), 1u);
    });
}

// Showing a question takes no copy of its whole text: a file whose question and comment of 50 MB
// each fit in memory opens and shows in both panes. Memory is made short so that the file's bytes
// fit with room to spare, but not the 300 MB that copies of both texts for both panes would take.
// An Open before, without the limit, has Qt start the threads it keeps (their stacks and heaps
// take address space too), and Open of the sample lets the large list go again.
TEST_F(MainWindowTest, AHugeQuestionThatFitsInMemoryOpensAndShows) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space up front, so a "
                        "limit on the address space cannot make memory short under it";
    const QString path = dir.filePath(u"huge.csv"_s);
    const std::string text(50'000'000, 'x');
    WriteBytes(path, "\"" + text + "\",\"a\",\"b\",\"c\",\"d\",1,\"" + text + "\"\r\n");
    Run([&] {
        Choose(u"モード"_s, u"編集"_s);
        Open(path);
        Open(kSample);
        ASSERT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        modal.AnswerFileDialog(path);
        {
            const AddressSpaceLimit limit(AddressSpaceInUse() + (100 + 120) * (rlim_t{1} << 20));
            ClickToolBar(ID_FILE_OPEN);
            ClickToolBar(ID_MODE_ANSWER);
        }
        EXPECT_EQ(modal.MessageTexts(), std::vector<QString>());
        ASSERT_EQ(theApp.m_questions.GetCount(), 1u);
        EXPECT_EQ(theApp.m_questions[0]->GetText().size(), text.size());
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"1"_s, u"1"_s));
        EXPECT_EQ(Position(dlg->EditPane()), std::pair(u"1"_s, u"1"_s));
        EXPECT_TRUE(Shown(dlg->AnswerPane().GetDlgItem(IDC_QUESTION)).endsWith(u"xxx"_s));
        EXPECT_EQ(Shown(dlg->EditPane().GetDlgItem(IDC_CHOICE_EDIT_B)), u"b"_s);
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
        EXPECT_TRUE(modal.questions.empty()); // it reads back the same: nothing to ask

        // Toolbar Save over the file, after New: an empty list is an empty file, which reads back
        // as one empty question, so Save asks first.
        ClickToolBar(ID_FILE_CREATE);
        modal.AnswerFileDialog(path);
        modal.AnswerQuestion(true);
        ClickToolBar(ID_FILE_SAVE);
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions[0].text,
                  u"問題が一つもない一覧を保存すると、読み込み直したときに空の問題が一つできます。"
                  u"\n\nこのまま保存しますか？"_s);
        EXPECT_EQ(ReadBytes(path), "");
    });
    EXPECT_TRUE(modal.messages.empty());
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
    const QString pipe = dir.filePath(u"pipe.csv"_s);
    mkfifo(QFile::encodeName(pipe).constData(), 0600);
    Run([&] {
        Open(kSample);
        for (const auto& [path, reason] :
             {std::pair{folder, "ファイルではなくフォルダーです。"},
              std::pair{missing, "ファイルまたはフォルダーが見つかりません。"},
              std::pair{pipe, "通常のファイルではありません (デバイスやパイプなど)。"}}) {
            SCOPED_TRACE(path.toStdString());
            modal.messages.clear();
            modal.AnswerFileDialog(path);
            Choose(u"ファイル"_s, u"保存"_s);
            ASSERT_EQ(modal.messages.size(), 1u);
            EXPECT_TRUE(modal.messages[0].text.contains(path));
            EXPECT_TRUE(modal.messages[0].text.contains(QString::fromUtf8(reason)))
                << modal.messages[0].text.toStdString();
            EXPECT_EQ(modal.messages[0].text, u"ファイルを保存できませんでした。\n"_s + path +
                                                  u'\n' + QString::fromUtf8(reason));
            EXPECT_EQ(Caption(), kSample);
            EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        }
    });
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList({u"folder.csv"_s, u"pipe.csv"_s})); // no temporary file left
    EXPECT_FALSE(QFileInfo(pipe).isFile());                   // still the pipe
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

// A pane keeps its own index inside the list: New, or Open of a file with no question, leaves it
// where it was while the list is empty, and the questions NEW then appends start again at 1.
TEST_F(MainWindowTest, AfterTheListWasEmptiedThePanesStartAtTheFirstQuestionAgain) {
    const QString none = dir.filePath(u"none.csv"_s);
    WriteBytes(none, "\n");
    const std::pair<const char*, std::function<void()>> empties[] = {
        {"New", [this] { Press(Qt::Key_N, Qt::ControlModifier); }},
        {"Open of a file with no question", [this, none] { Open(none); }},
    };
    for (const auto& [name, empty] : empties) {
        SCOPED_TRACE(name);
        Run([&, &empty = empty] {
            Open(kSample);
            const CAnswerDlg& answer = dlg->AnswerPane();
            for (int i = 0; i < 4; ++i)
                QTest::mouseClick(answer.GetDlgItem(IDC_NEXT), Qt::LeftButton);
            ASSERT_EQ(Position(answer).first, u"5"_s);
            empty();
            ASSERT_TRUE(theApp.m_questions.IsEmpty());
            Press(Qt::Key_2, Qt::ControlModifier);
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(dlg->EditPane().GetDlgItem(IDC_ACTION), Qt::LeftButton);
            ASSERT_EQ(theApp.m_questions.GetCount(), 3u);
            Press(Qt::Key_1, Qt::ControlModifier);
            EXPECT_EQ(Position(answer), std::pair(u"1"_s, u"3"_s));
            // NEW took (A), the checked button, as the correct choice.
            QTest::mouseClick(answer.GetDlgItem(IDC_CHOICE_A), Qt::LeftButton);
            QTest::mouseClick(answer.GetDlgItem(IDC_ACTION), Qt::LeftButton);
            EXPECT_EQ(Position(answer), std::pair(u"2"_s, u"3"_s));
            EXPECT_TRUE(modal.messages.empty());
            modal.AnswerQuestion(true); // the three questions NEW added go unsaved
            Press(Qt::Key_Q, Qt::ControlModifier);
        });
        modal.messages.clear();
    }
}

// Questions added with NEW and not saved are not thrown away without a word: New, Open, Exit and
// the close box ask first, by every way there is to them; "いいえ" (the default) changes nothing.
// After a save, after an Open, and with nothing added, nothing asks.
TEST_F(MainWindowTest, UnsavedQuestionsAreNotLostWithoutAQuestion) {
    const QString kAsk = u"保存されていない問題があります。保存せずに続けますか？"_s;
    const QString saved = dir.filePath(u"saved.csv"_s);
    struct Route {
        const char* name;
        std::function<void()> take;
        bool ends; // the run; else the list is emptied or replaced
        bool opens = false;
    };
    const Route routes[] = {
        {"新規作成 in the menu", [this] { Choose(u"ファイル"_s, u"新規作成"_s); }, false},
        {"新規作成 on the toolbar", [this] { ClickToolBar(ID_FILE_CREATE); }, false},
        {"Ctrl+N", [this] { Press(Qt::Key_N, Qt::ControlModifier); }, false},
        {"開く in the menu", [this] { Choose(u"ファイル"_s, u"開く"_s); }, false, true},
        {"開く on the toolbar", [this] { ClickToolBar(ID_FILE_OPEN); }, false, true},
        {"Ctrl+O", [this] { Press(Qt::Key_O, Qt::ControlModifier); }, false, true},
        {"終了 in the menu", [this] { Choose(u"ファイル"_s, u"終了"_s); }, true},
        {"Ctrl+Q", [this] { Press(Qt::Key_Q, Qt::ControlModifier); }, true},
        {"the close box", [this] { Window()->close(); }, true},
        {"閉じる in the window's own menu",
         [this] { dlg->GetSystemMenu()->Menu()->actions()[1]->trigger(); }, true},
    };
    enum class Before { Nothing, Open, AddAndSave, Add };
    for (const Route& route : routes) {
        for (const Before before :
             {Before::Nothing, Before::Open, Before::AddAndSave, Before::Add}) {
            SCOPED_TRACE(::testing::Message()
                         << route.name << ", case " << static_cast<int>(before));
            modal.questions.clear();
            Run([&] {
                if (before != Before::Nothing)
                    Open(kSample);
                if (before == Before::AddAndSave || before == Before::Add) {
                    ClickToolBar(ID_MODE_EDIT);
                    QTest::mouseClick(dlg->EditPane().GetDlgItem(IDC_ACTION), Qt::LeftButton);
                    ASSERT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount + 1});
                }
                if (before == Before::AddAndSave) {
                    modal.AnswerFileDialog(saved);
                    ClickToolBar(ID_FILE_SAVE);
                }
                const std::size_t dialogs = modal.fileDialogs.size();
                if (before == Before::Add) {
                    const WindowState state = StateOf(*dlg);
                    route.take(); // unscripted: "いいえ"
                    ASSERT_EQ(modal.questions.size(), 1u);
                    EXPECT_EQ(modal.questions[0].text, kAsk);
                    EXPECT_EQ(modal.questions[0].caption, QCoreApplication::applicationName());
                    EXPECT_TRUE(Window()->isVisible());
                    EXPECT_EQ(StateOf(*dlg), state);
                    EXPECT_TRUE(EditShown());
                    EXPECT_EQ(modal.fileDialogs.size(), dialogs); // no file asked for
                    modal.AnswerQuestion(true);
                }
                if (route.opens)
                    modal.AnswerFileDialog(kSample);
                route.take();
                EXPECT_EQ(modal.questions.size(), before == Before::Add ? 2u : 0u);
                if (route.ends) {
                    EXPECT_FALSE(Window() && Window()->isVisible());
                } else if (route.opens) {
                    EXPECT_EQ(modal.fileDialogs.size(), dialogs + 1);
                    EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
                } else {
                    EXPECT_TRUE(theApp.m_questions.IsEmpty());
                }
                // Once the list holds nothing unsaved, nothing asks: a run left open is closed.
                if (Window() && Window()->isVisible()) {
                    EXPECT_TRUE(Window()->close());
                    EXPECT_EQ(modal.questions.size(), before == Before::Add ? 2u : 0u);
                }
            });
        }
    }
    EXPECT_TRUE(modal.messages.empty());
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

// Where the window manager takes Alt+Space, the Menu key and Shift+F10 open the window's own menu,
// from wherever the focus is, text boxes included; the keyboard alone then reaches About.
TEST_F(MainWindowTest, TheMenuKeyAndShiftF10OpenTheWindowsOwnMenu) {
    Run([&] {
        QMenu* menu = dlg->GetSystemMenu()->Menu();
        // The X11 platform makes a keyboard context menu request of the Menu key and hands it to
        // the focused control first, where a text box would open its own menu.
        const auto request = [] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(Focused(), &event);
        };
        const std::pair<const char*, std::function<void()>> keys[] = {
            {"Menu", [this] { Press(Qt::Key_Menu); }},
            {"Shift+F10", [this] { Press(Qt::Key_F10, Qt::ShiftModifier); }},
            {"the Menu key's request on X11", request}};
        for (const auto& [name, key] : keys) {
            for (const int focus : {IDC_NUMBER, IDC_QUESTION, IDC_ACTION}) {
                SCOPED_TRACE(::testing::Message() << name << " from control " << focus);
                dlg->AnswerPane().GetDlgItem(focus)->setFocus();
                const std::size_t before = modal.dialogs.size();
                key();
                ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
                EXPECT_EQ(QApplication::activePopupWidget(), menu);
                // 移動, 閉じる, then past the separator to About.
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                ASSERT_EQ(modal.dialogs.size(), before + 1);
                EXPECT_EQ(modal.dialogs.back(), IDD_ABOUTBOX);
                EXPECT_TRUE(Window()->isVisible());
            }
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

TEST_F(MainWindowTest, AWholeAnswerSessionWithTheKeyboardAlone) {
    bool done = false;
    Run([&] {
        modal.AnswerFileDialog(kSample);
        Press(Qt::Key_O, Qt::ControlModifier);
        const CAnswerDlg& pane = dlg->AnswerPane();
        ASSERT_EQ(Position(pane), std::pair(u"1"_s, u"12"_s));
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        // Number, question, ANSWER, PREV, NEXT, Move, then the choices at the checked (A).
        Press(Qt::Key_Tab, {}, 6);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_A));
        Press(Qt::Key_Down, {}, 2);
        Press(Qt::Key_Space);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_C));
        EXPECT_EQ(CheckedChoice(pane), 2);
        // (B) is right for question 1: (C) first.
        Press(Qt::Key_Backtab, {}, 4);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        Press(Qt::Key_Return);
        EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{u"不正解"_s});
        EXPECT_EQ(Position(pane).first, u"1"_s);
        Press(Qt::Key_Tab, {}, 4); // back to the choices, at (C)
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_C));
        Press(Qt::Key_Up);
        Press(Qt::Key_Backtab, {}, 4);
        Press(Qt::Key_Return);
        EXPECT_EQ(Position(pane).first, u"2"_s);
        EXPECT_EQ(modal.messages.size(), 1u);
        // (C) is right for question 2: Alt+C from the number field, which keeps the focus.
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        Press(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_NUMBER));
        EXPECT_EQ(CheckedChoice(pane), 2);
        Press(Qt::Key_Tab, {}, 2);
        Press(Qt::Key_Return);
        EXPECT_EQ(Position(pane).first, u"3"_s);
        EXPECT_EQ(modal.messages.size(), 1u);
        done = true;
    });
    EXPECT_TRUE(done);
}

TEST_F(MainWindowTest, AQuestionWrittenAndSavedWithTheKeyboardAlone) {
    const QString path = dir.filePath(u"saved.csv"_s);
    bool done = false;
    Run([&] {
        modal.AnswerFileDialog(kSample);
        Press(Qt::Key_O, Qt::ControlModifier);
        Press(Qt::Key_2, Qt::ControlModifier);
        const CEditDlg& pane = dlg->EditPane();
        ASSERT_TRUE(EditShown());
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        // The question and its four choices over question 1's; the hidden comment is passed over.
        for (const QString& text :
             {u"It #____ all day."_s, u"rain"_s, u"rains"_s, u"rained"_s, u"has rained"_s}) {
            Press(Qt::Key_Tab);
            Press(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Focused(), text);
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        // NEW, PREV, NEXT, Move, then the correct choice: (D).
        Press(Qt::Key_Tab, {}, 4);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_A));
        Press(Qt::Key_Down, {}, 3);
        Press(Qt::Key_Backtab, {}, 4);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        Press(Qt::Key_Return);
        EXPECT_EQ(Position(pane), std::pair(u"13"_s, u"13"_s));
        modal.AnswerFileDialog(path);
        Press(Qt::Key_S, Qt::ControlModifier);
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(modal.messages.empty());
    const CQuestionList saved = ReadQuestionText(ReadBytes(path));
    ASSERT_EQ(saved.GetCount(), std::size_t{kSampleCount + 1});
    const CQuestion& added = *saved[kSampleCount];
    EXPECT_EQ(added.GetText(), "It #____ all day.");
    EXPECT_EQ(added.GetChoice(3), "has rained");
    EXPECT_EQ(added.GetComment(), saved[0]->GetComment()); // question 1's, as shown
    EXPECT_EQ(added.m_nCorrect, 3);
}

TEST_F(MainWindowTest, EveryShortcutRunsItsCommand) {
    const QString path = dir.filePath(u"saved.csv"_s);
    bool done = false;
    Run([&] {
        const std::pair<const char*, QString> keys[] = {
            {"Ctrl+N", u"新規作成"_s}, {"Ctrl+O", u"開く"_s}, {"Ctrl+S", u"保存"_s},
            {"Ctrl+Q", u"終了"_s},     {"Ctrl+1", u"解答"_s}, {"Ctrl+2", u"編集"_s},
            {"Ctrl+3", u"コメント"_s},
        };
        for (const auto& [key, item] : keys) {
            const QString popup = item == u"コメント"_s                      ? u"表示"_s
                                  : (item == u"解答"_s || item == u"編集"_s) ? u"モード"_s
                                                                             : u"ファイル"_s;
            EXPECT_EQ(MenuItem(popup, item)->shortcut(), QKeySequence(QString::fromLatin1(key)))
                << key;
        }

        modal.AnswerFileDialog(kSample);
        Press(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(theApp.m_questions.GetCount(), std::size_t{kSampleCount});
        Press(Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(EditShown());
        EXPECT_TRUE(Checked(u"モード"_s, u"編集"_s));
        Press(Qt::Key_1, Qt::ControlModifier);
        EXPECT_TRUE(AnswerShown());
        EXPECT_TRUE(Checked(u"モード"_s, u"解答"_s));
        const int height = dlg->GetWindowRect().height();
        Press(Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(dlg->GetWindowRect().height(), height + 190);
        EXPECT_TRUE(Checked(u"表示"_s, u"コメント"_s));
        modal.AnswerFileDialog(path);
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(ReadBytes(path), WriteQuestionText(theApp.m_questions));
        Press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        ASSERT_EQ(modal.fileDialogs.size(), 2u);
        EXPECT_EQ(modal.fileDialogs[1].mode, FileDialogRequest::Mode::Save);
        Press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(Window() && Window()->isVisible());
        done = true;
    });
    EXPECT_TRUE(done);
}

TEST_F(MainWindowTest, TabPassesOverTheCommentWhileItsAreaIsHidden) {
    bool done = false;
    Run([&] {
        Press(Qt::Key_2, Qt::ControlModifier);
        const CEditDlg& pane = dlg->EditPane();
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        const std::vector<int> hidden = {IDC_QUESTION_EDIT, IDC_CHOICE_EDIT_A, IDC_CHOICE_EDIT_B,
                                         IDC_CHOICE_EDIT_C, IDC_CHOICE_EDIT_D, IDC_ACTION,
                                         IDC_PREV,          IDC_NEXT,          IDC_MOVE,
                                         IDC_CHOICE_A,      IDC_CLEAR};
        EXPECT_EQ(TabRound(pane, Qt::Key_Tab), hidden);
        EXPECT_EQ(TabRound(pane, Qt::Key_Backtab), std::vector(hidden.rbegin(), hidden.rend()));

        Press(Qt::Key_3, Qt::ControlModifier);
        std::vector<int> shown = hidden;
        shown.insert(shown.begin() + 5, IDC_COMMENT);
        EXPECT_EQ(TabRound(pane, Qt::Key_Tab), shown);
        EXPECT_EQ(TabRound(pane, Qt::Key_Backtab), std::vector(shown.rbegin(), shown.rend()));

        Press(Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(TabRound(pane, Qt::Key_Tab), hidden);
        done = true;
    });
    EXPECT_TRUE(done);
}

// Hiding the comment area while its box has the focus takes the focus to the first control the
// window still shows: keys typed then go where the user can see them.
TEST_F(MainWindowTest, HidingTheCommentAreaTakesTheFocusOutOfIt) {
    bool done = false;
    Run([&] {
        Press(Qt::Key_2, Qt::ControlModifier);
        Press(Qt::Key_3, Qt::ControlModifier);
        const CEditDlg& pane = dlg->EditPane();
        QWidget* comment = pane.GetDlgItem(IDC_COMMENT);
        ASSERT_TRUE(TabTo(comment));
        Press(Qt::Key_3, Qt::ControlModifier); // the window shortens over the comment
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_NUMBER));
        Press(Qt::Key_X);
        EXPECT_EQ(Shown(comment), QString());
        done = true;
    });
    EXPECT_TRUE(done);
}

// What a screen reader finds in the window, walked as it walks it: every control a user can reach
// with its role and a name, in both modes.
QAccessible::Role RoleOf(const QWidget* widget) {
    if (qobject_cast<const QRadioButton*>(widget))
        return QAccessible::RadioButton;
    if (qobject_cast<const QAbstractButton*>(widget))
        return QAccessible::Button;
    return QAccessible::EditableText; // the rest a user reaches are text boxes
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

void ExpectReachableControlsNamed(QAccessibleInterface* node, QStringList& names) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        ASSERT_TRUE(child);
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (widget && widget->isVisible() && !widget->visibleRegion().isEmpty() &&
            (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget))) {
            const QString name = child->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
            EXPECT_EQ(child->role(), RoleOf(widget)) << name.toStdString();
            names << name;
        }
        if (child->role() == QAccessible::MenuItem) {
            EXPECT_FALSE(child->text(QAccessible::Name).isEmpty());
        }
        ExpectReachableControlsNamed(child, names);
    }
}

TEST_F(MainWindowTest, AScreenReaderFindsEveryControlNamedInBothModes) {
    bool done = false;
    Run([&] {
        Open(kSample);
        auto walk = [&] {
            QStringList names;
            ExpectReachableControlsNamed(QAccessible::queryAccessibleInterface(Window()), names);
            names.sort(); // the tree's order is the window system's
            return names;
        };
        const QStringList toolbar = {u"新規作成"_s, u"開く"_s, u"保存"_s,
                                     u"解答"_s,     u"編集"_s, u"コメント"_s};
        const QStringList answerMode =
            toolbar + QStringList{u"問題番号"_s,  u"問題文"_s,  u"ANSWER"_s, u"<< PREV"_s,
                                  u"NEXT >>"_s,   u"Move"_s,    u"(A) go"_s, u"(B) goes"_s,
                                  u"(C) going"_s, u"(D) gone"_s};
        EXPECT_EQ(walk(), Sorted(answerMode));
        const CAnswerDlg& answer = dlg->AnswerPane();
        auto description = [](const CDialog& pane) {
            return QAccessible::queryAccessibleInterface(pane.GetDlgItem(IDC_NUMBER))
                ->text(QAccessible::Description);
        };
        EXPECT_EQ(description(answer), u"1 / 12"_s);
        // The choices' names follow the question shown.
        QTest::mouseClick(answer.GetDlgItem(IDC_NEXT), Qt::LeftButton);
        EXPECT_EQ(description(answer), u"2 / 12"_s);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(answer.GetDlgItem(IDC_CHOICE_C))
                      ->text(QAccessible::Name),
                  u"(C) rains"_s);

        // Shown, the comment area holds the comment box; the groups hold what they frame.
        Press(Qt::Key_3, Qt::ControlModifier);
        Press(Qt::Key_2, Qt::ControlModifier);
        const QStringList editMode =
            toolbar +
            QStringList{u"問題番号"_s,   u"問題文"_s,     u"選択肢 (A)"_s, u"選択肢 (B)"_s,
                        u"選択肢 (C)"_s, u"選択肢 (D)"_s, u"解説"_s,       u"NEW"_s,
                        u"<< PREV"_s,    u"NEXT >>"_s,    u"Move"_s,       u"(A)"_s,
                        u"(B)"_s,        u"(C)"_s,        u"(D)"_s,        u"Clear"_s};
        EXPECT_EQ(walk(), Sorted(editMode));
        const CEditDlg& edit = dlg->EditPane();
        EXPECT_EQ(description(edit), u"1 / 12"_s);
        auto group = [](const CDialog& pane, int id) {
            return QAccessible::queryAccessibleInterface(pane.GetDlgItem(id))
                ->parent()
                ->text(QAccessible::Name);
        };
        for (int id : {IDC_CHOICE_A, IDC_CHOICE_D, IDC_CHOICE_EDIT_B})
            EXPECT_EQ(group(edit, id), u"Answer"_s) << id;
        EXPECT_EQ(group(edit, IDC_QUESTION_EDIT), u"Question:"_s);
        EXPECT_EQ(group(edit, IDC_COMMENT), u"Comment:"_s);
        EXPECT_EQ(group(answer, IDC_QUESTION), u"Question:"_s);
        EXPECT_EQ(group(answer, IDC_CHOICE_TEXT_A), u"Answer"_s);
        EXPECT_EQ(group(answer, IDC_COMMENT), u"Comment:"_s);
        done = true;
    });
    EXPECT_TRUE(done);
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

// Qt's file dialog speaks Japanese: its buttons, labels and the question before it replaces a
// file. The program's own title stays as it is.
TEST(QtTranslations, TheFileDialogIsJapanese) {
    LoadQtTranslations(*qApp);
    QTemporaryDir folder;
    const QString existing = folder.filePath(u"questions.csv"_s);
    QFile(existing).open(QIODevice::WriteOnly);
    QString title, question;
    QStringList buttons, labels;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!title.isEmpty()) {
                dialog->reject(); // after the question
                return;
            }
            title = dialog->windowTitle();
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons << button->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(existing);
            // Outside this tick: the question runs a loop of its own, where the timer must tick.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        }
    });
    user.start(10);
    const std::optional<QString> chosen = GetModalServices().ChooseFile(
        nullptr, {FileDialogRequest::Mode::Save, u"ファイルを選択"_s, {u"CSV(*.csv)"_s}});
    user.stop();
    QCoreApplication::removeTranslator(qApp->findChild<QTranslator*>());
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(title, u"ファイルを選択"_s);
    EXPECT_EQ(buttons,
              (QStringList{u"保存(&S)"_s, u"キャンセル"_s, u"はい(&Y)"_s, u"いいえ(&N)"_s}));
    EXPECT_TRUE(labels.contains(u"ファイル名(&N):"_s)) << labels.join(u", "_s).toStdString();
    EXPECT_EQ(question, u"questions.csv は既に存在します。\n置き換えますか?"_s);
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
