#include "Dialog.h"
#include "DataExchange.h"
#include "GuiTest.h"
#include "Menu.h"
#include "ScriptedModal.h"

#include <QAbstractFileIconProvider>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

enum : int {
    IDC_FIRST = 100,
    IDC_SECOND,
    IDC_NO_TAB,
    IDC_LINE,
    IDC_LINES,
    IDC_RICH,
    IDC_LABEL,
    IDC_OTHER,
    IDC_DEFAULT,
    IDC_ONE = 110, // radio group 110-112
    IDC_TWO,
    IDC_THREE,
    IDC_FOUR, // radio group 113-114
    IDC_FIVE,
};

constexpr ControlTemplate kPaneControls[] = {
    {ControlKind::Edit, IDC_FIRST, "", 10, 10, 50, 12, WS_BORDER | WS_TABSTOP, WS_EX_RIGHT},
    {ControlKind::Edit, IDC_SECOND, "", 70, 10, 50, 12, WS_BORDER | WS_TABSTOP},
    {ControlKind::Edit, IDC_NO_TAB, "", 130, 10, 50, 12, WS_BORDER},
    {ControlKind::Edit, IDC_LINE, "", 10, 30, 100, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {ControlKind::Edit, IDC_LINES, "", 10, 50, 150, 40,
     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, WS_EX_STATICEDGE},
    {ControlKind::RichEdit, IDC_RICH, "", 10, 100, 150, 40,
     ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, WS_EX_STATICEDGE},
    {ControlKind::Static, IDC_LABEL, "label", 10, 145, 150, 9, SS_LEFT | WS_GROUP},
    {ControlKind::PushButton, IDC_OTHER, "Other", 10, 160, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_DEFAULT, "Default", 60, 160, 43, 14,
     BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_ONE, "one", 10, 180, 40, 12, WS_GROUP},
    {ControlKind::AutoRadioButton, IDC_TWO, "two", 50, 180, 40, 12, 0},
    {ControlKind::AutoRadioButton, IDC_THREE, "three", 90, 180, 40, 12, 0},
    {ControlKind::AutoRadioButton, IDC_FOUR, "four", 10, 195, 40, 12, WS_GROUP},
    {ControlKind::AutoRadioButton, IDC_FIVE, "five", 50, 195, 40, 12, 0},
};
constexpr DialogTemplate kPane = {
    9001, WS_CHILD | DS_SETFONT, 200, 215, "", "MS Shell Dlg", 8, kPaneControls,
};

// A pane that records what its handlers were called for.
class CTestPane : public CDialog {
public:
    CTestPane() : CDialog(kPane) {}

    unsigned m_nFirst = 0, m_nSecond = 0;
    std::string m_strLine, m_strLines, m_strRich, m_strLabel = "label";
    int m_nGroupA = 0, m_nGroupB = -1;
    std::vector<std::string> calls;

protected:
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, IDC_FIRST, m_nFirst);
        DDV_MinMaxUInt(dx, m_nFirst, 0, 10000);
        DDX_Text(dx, IDC_SECOND, m_nSecond);
        DDV_MinMaxUInt(dx, m_nSecond, 0, 10000);
        DDX_Text(dx, IDC_LINE, m_strLine);
        DDX_Text(dx, IDC_LINES, m_strLines);
        DDX_Text(dx, IDC_RICH, m_strRich);
        DDX_Text(dx, IDC_LABEL, m_strLabel);
        DDX_Radio(dx, IDC_ONE, m_nGroupA);
        DDX_Radio(dx, IDC_FOUR, m_nGroupB);
    }

    bool OnMessage(Event event, int id) override {
        static constexpr MessageMapEntry<CTestPane> kMap[] = {
            ON_BN_CLICKED(IDC_OTHER, &CTestPane::OnOther),
            ON_BN_CLICKED(IDC_DEFAULT, &CTestPane::OnDefault),
            ON_EN_KILLFOCUS(IDC_FIRST, &CTestPane::OnLeaveFirst),
        };
        return DispatchMessageMap(*this, kMap, event, id) || CDialog::OnMessage(event, id);
    }

private:
    void OnOther() { calls.push_back("other"); }
    void OnDefault() {
        calls.push_back("default");
        UpdateData(true);
    }
    void OnLeaveFirst() {
        calls.push_back("leave first");
        UpdateData(true);
    }
};

const QString kNotANumber = u"0 以上の整数を半角数字で入力してください。"_s;
const QString kOutOfRange = u"0 から 10000 までの整数を入力してください。"_s;

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override { host.Show(pane); }

    QWidget* Item(int id) const { return pane.GetDlgItem(id); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    void Type(int id, const QString& text) {
        auto* edit = &pane.DlgItem<QLineEdit>(id);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    ScriptedModal modal;
    TestHost host;
    CTestPane pane;
};

TEST_F(PaneTest, ControlsSitAtTheirTemplatePositionsInTheDialogFont) {
    EXPECT_EQ(pane.GetSafeHwnd()->geometry(), QRect(10, 30, 300, 349)); // 200 x 215 units
    // 6 by 13 pixels per 4 by 8 units, corners rounded to the nearest pixel.
    EXPECT_EQ(Item(IDC_FIRST)->geometry(), QRect(15, 16, 75, 20));
    EXPECT_EQ(Item(IDC_DEFAULT)->geometry(), QRect(90, 260, 65, 23));
    // A static text is as high as the font's line (16), its baseline (245) 9 pixels below its
    // top (236), as the 13 pixels of an 8-unit line give it.
    EXPECT_EQ(Item(IDC_LABEL)->geometry(), QRect(15, 232, 225, 16));
    EXPECT_EQ(QFontInfo(Item(IDC_LABEL)->font()).family(), u"Noto Sans CJK JP"_s);
    EXPECT_EQ(QFontInfo(Item(IDC_LABEL)->font()).pixelSize(), 11);
}

// On every screen (the suite runs at 1.5 too), the boxes that scroll show their frame's four
// sides: each outermost pixel of the box, in device pixels, holds a line of the colour of its left
// side, the darkest there.
TEST_F(PaneTest, ScrollingBoxesShowTheirWholeFrame) {
    QWidget* window = host.Window();
    const qreal ratio = window->devicePixelRatioF();
    // The device pixels of logical pixel `at` (from its left or top edge to the next one).
    const auto pixels = [ratio](int at) {
        std::vector<int> all;
        for (int p = static_cast<int>(at * ratio); p < static_cast<int>((at + 1) * ratio); ++p)
            all.push_back(p);
        return all;
    };
    // At whole and half device pixels, where a 1.5 screen puts the edges.
    for (const auto& [id, dx, dw] : {std::tuple{IDC_LINES, 0, 0},
                                     {IDC_LINES, 1, 0},
                                     {IDC_LINES, 0, 1},
                                     {IDC_LINES, 1, 1},
                                     {IDC_RICH, 0, 0},
                                     {IDC_RICH, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << id << " moved " << dx << ", widened " << dw);
        QWidget* item = Item(id);
        item->setGeometry(item->geometry().adjusted(dx, dx, dx + dw, dx + dw));
        const QImage shot = window->grab().toImage();
        const QRect box(item->mapTo(window, QPoint(0, 0)), item->size());
        const int middleX = pixels(box.center().x()).front();
        const int middleY = pixels(box.center().y()).front();
        const auto across = [&](int x) { return shot.pixel(x, middleY); };
        const auto down = [&](int y) { return shot.pixel(middleX, y); };
        QRgb frame = qRgb(255, 255, 255);
        for (int x : pixels(box.left()))
            if (qGray(across(x)) < qGray(frame))
                frame = across(x);
        EXPECT_NE(frame, across(middleX));
        const auto lineAt = [frame](const std::vector<int>& at, auto pixel) {
            return std::any_of(at.begin(), at.end(), [&](int p) { return pixel(p) == frame; });
        };
        EXPECT_TRUE(lineAt(pixels(box.right()), across)) << "right";
        EXPECT_TRUE(lineAt(pixels(box.top()), down)) << "top";
        EXPECT_TRUE(lineAt(pixels(box.bottom()), down)) << "bottom";
        item->setGeometry(item->geometry().adjusted(-dx, -dx, -dx - dw, -dx - dw));
    }
}

TEST_F(PaneTest, TabFollowsTemplateOrderOverTabStops) {
    Item(IDC_FIRST)->setFocus();
    for (int id : {IDC_SECOND, IDC_LINE, IDC_LINES, IDC_RICH, IDC_OTHER, IDC_DEFAULT, IDC_FIRST}) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), Item(id)) << "after Tab, control " << id;
    }
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(Focused(), Item(IDC_DEFAULT));
}

TEST_F(PaneTest, EnterPressesTheFocusedButtonElseTheDefaultOne) {
    Type(IDC_LINE, u"abc"_s);
    QTest::keyClick(Focused(), Qt::Key_Return);
    Item(IDC_OTHER)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Enter);
    Item(IDC_DEFAULT)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    Item(IDC_TWO)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"default", "other", "default", "default"}));
    EXPECT_EQ(pane.m_strLine, "abc");
}

TEST_F(PaneTest, EnterInAMultiLineEditMakesANewLine) {
    for (int id : {IDC_LINES, IDC_RICH}) {
        Item(id)->setFocus();
        QTest::keyClicks(Focused(), u"one"_s);
        QTest::keyClick(Focused(), Qt::Key_Return);
        QTest::keyClicks(Focused(), u"two"_s);
        EXPECT_EQ(Shown(Item(id)), u"one\ntwo"_s);
    }
    EXPECT_TRUE(pane.calls.empty());
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_strLines, "one\r\ntwo");
    EXPECT_EQ(pane.m_strRich, "one\r\ntwo");
}

// The template's default button is drawn as a default button, the others are not: their frames
// differ in colour, though Enter's routing stays the pane's own (the test above).
TEST_F(PaneTest, TheDefaultButtonLooksLikeOne) {
    const auto frame = [this](int id) {
        const QImage shot = Item(id)->grab().toImage();
        return shot.pixel(0, shot.height() / 2);
    };
    EXPECT_NE(frame(IDC_DEFAULT), frame(IDC_OTHER));
    EXPECT_FALSE(static_cast<QPushButton*>(Item(IDC_DEFAULT))->isDefault());
}

TEST_F(PaneTest, EscInAPaneDoesNothing) {
    for (int id : {IDC_FIRST, IDC_LINE, IDC_LINES, IDC_RICH, IDC_OTHER, IDC_ONE}) {
        Item(id)->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Escape);
    }
    EXPECT_TRUE(pane.GetSafeHwnd()->isVisible());
    EXPECT_TRUE(host.Window()->isVisible());
    EXPECT_EQ(pane.calls, std::vector<std::string>{"leave first"}); // Tab away from the first
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(PaneTest, LeavingAnEditRunsItsKillFocusHandler) {
    Type(IDC_FIRST, u"7"_s);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(pane.m_nFirst, 7u);
    Type(IDC_FIRST, u"8"_s);
    QTest::mouseClick(Item(IDC_OTHER), Qt::LeftButton);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"leave first", "leave first", "other"}));
    EXPECT_EQ(pane.m_nFirst, 8u);
}

TEST_F(PaneTest, NumbersReadAsUnsignedDecimalsInRange) {
    struct Case {
        QString typed;
        unsigned value; // m_nFirst afterwards; it was 5
        const QString* message;
    };
    const Case cases[] = {
        {u"42"_s, 42, nullptr},
        {u"  42 "_s, 42, nullptr},
        {u"0"_s, 0, nullptr},
        {u"10000"_s, 10000, nullptr},
        {u"10001"_s, 10001, &kOutOfRange},
        {u"99999999999"_s, 4294967295u, &kOutOfRange},
        {u""_s, 5, &kNotANumber},
        {u"abc"_s, 5, &kNotANumber},
        {u"12x"_s, 5, &kNotANumber},
        {u"-1"_s, 5, &kNotANumber},
        {u"+1"_s, 5, &kNotANumber},
        {u"１２"_s, 5, &kNotANumber}, // full-width digits
    };
    for (const Case& c : cases) {
        pane.m_nFirst = 5;
        pane.m_strLine = "before";
        modal.messages.clear();
        Type(IDC_LINE, u"after"_s);
        pane.DlgItem<QLineEdit>(IDC_FIRST).setText(c.typed);
        EXPECT_EQ(pane.UpdateData(true), c.message == nullptr) << c.typed.toStdString();
        EXPECT_EQ(pane.m_nFirst, c.value) << c.typed.toStdString();
        if (c.message) {
            ASSERT_EQ(modal.messages.size(), 1u) << c.typed.toStdString();
            EXPECT_EQ(modal.messages[0].text, *c.message);
            EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
            EXPECT_EQ(pane.m_strLine, "before"); // the exchange stopped at the number
        } else {
            EXPECT_TRUE(modal.messages.empty());
            EXPECT_EQ(pane.m_strLine, "after");
        }
    }
}

TEST_F(PaneTest, OneFailingReadGivesOneMessage) {
    Type(IDC_SECOND, u"also bad"_s);
    Type(IDC_FIRST, u"bad"_s);
    // Enter presses the default button, whose handler reads the controls; the box that comes up
    // takes the focus from the field, and that must not run the field's handler again.
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{kNotANumber});
    EXPECT_EQ(pane.calls, std::vector<std::string>{"default"});
    EXPECT_EQ(Focused(), Item(IDC_FIRST)); // back where it was when the box went
}

TEST_F(PaneTest, ALeavingHandlerWhoseReadFailsShowsOneMessage) {
    Type(IDC_FIRST, u"bad"_s);
    QTest::mouseClick(Item(IDC_OTHER), Qt::LeftButton);
    EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{kNotANumber});
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"leave first", "other"}));
}

TEST_F(PaneTest, TextsKeepTheirBytesAndLineBreaksBecomeCrLf) {
    pane.m_strLine = "\x82\xA0\x82\xA2 \x82"; // あい, a blank, a lone lead byte
    pane.m_strLines = "a\rb\r\nc\nd";
    pane.m_strLabel = "<b>x</b> & <img src=y>";
    pane.UpdateData(false);
    EXPECT_EQ(Shown(Item(IDC_LINE)), u"あい \uF782"_s);
    EXPECT_EQ(Shown(Item(IDC_LINES)), u"a\nb\nc\nd"_s);
    EXPECT_EQ(Shown(Item(IDC_LABEL)), u"<b>x</b> & <img src=y>"_s);
    EXPECT_EQ(pane.DlgItem<QLabel>(IDC_LABEL).textFormat(), Qt::PlainText);
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_strLine, "\x82\xA0\x82\xA2 \x82");
    EXPECT_EQ(pane.m_strLines, "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(pane.m_strLabel, "<b>x</b> & <img src=y>");
}

TEST_F(PaneTest, PastingIntoTheRichEditTakesPlainText) {
    auto* data = new QMimeData;
    data->setHtml(u"<b>bold</b><img src=\"x.png\">"_s);
    data->setText(u"<b>bold</b>"_s);
    QApplication::clipboard()->setMimeData(data);
    Item(IDC_RICH)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    auto* rich = &pane.DlgItem<QTextEdit>(IDC_RICH);
    EXPECT_EQ(rich->toPlainText(), u"<b>bold</b>"_s);
    const QTextBlock block = rich->document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
        EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontWeight));
    }
}

TEST_F(PaneTest, RadioGroupsAreSeparateAndCanBeCleared) {
    auto checked = [this](int id) { return pane.DlgItem<QRadioButton>(id).isChecked(); };
    pane.m_nGroupA = 2;
    pane.m_nGroupB = -1;
    pane.UpdateData(false);
    EXPECT_TRUE(checked(IDC_THREE));
    EXPECT_FALSE(checked(IDC_FOUR) || checked(IDC_FIVE));
    QTest::mouseClick(Item(IDC_FIVE), Qt::LeftButton);
    EXPECT_TRUE(checked(IDC_THREE)); // another group
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nGroupA, 2);
    EXPECT_EQ(pane.m_nGroupB, 1);
    pane.m_nGroupA = -1;
    pane.UpdateData(false);
    EXPECT_FALSE(checked(IDC_ONE) || checked(IDC_TWO) || checked(IDC_THREE));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nGroupA, -1);
}

// A control asked for by a wrong id or as the wrong kind stops the program at once, saying which,
// instead of giving a null or a wrongly typed widget to whoever asked.
TEST_F(PaneTest, AControlOfAWrongIdOrKindStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(&pane.DlgItem<QLineEdit>(IDC_LINE), Item(IDC_LINE));
    EXPECT_EQ(&pane.DlgItem<QWidget>(IDC_LABEL), Item(IDC_LABEL));
    EXPECT_DEATH(pane.DlgItem<QLineEdit>(IDC_LABEL), "dialog 9001 has no QLineEdit control 106");
    EXPECT_DEATH(pane.DlgItem<QWidget>(999), "dialog 9001 has no QWidget control 999");
}

static_assert(!std::is_copy_constructible_v<CMenu> && !std::is_copy_assignable_v<CMenu>);

TEST_F(PaneTest, SetWindowPosShowsAndHidesInPlace) {
    pane.SetWindowPos(wndTop, 12, 34, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
    EXPECT_FALSE(pane.GetSafeHwnd()->isVisible());
    pane.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(pane.GetSafeHwnd()->isVisible());
    EXPECT_EQ(pane.GetSafeHwnd()->geometry(), QRect(10, 30, 300, 349));
}

// A pane for the keyboard and the screen reader: radio groups that are one tab stop each (the
// first framed by a group box), accelerators, and an edit below the test window's bottom edge.
enum : int { IDC_TOP = 300, IDC_BOX, IDC_RED, IDC_GREEN, IDC_BLUE, IDC_YES, IDC_NO, IDC_LOW };
constexpr ControlTemplate kKeysControls[] = {
    {ControlKind::Edit, IDC_TOP, "", 10, 10, 50, 12, WS_BORDER | WS_TABSTOP, 0, "top field"},
    {ControlKind::GroupBox, IDC_BOX, "Colour", 5, 25, 150, 60, 0},
    {ControlKind::AutoRadioButton, IDC_RED, " (A)：", 10, 35, 40, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_GREEN, "green", 10, 50, 40, 12, 0},
    {ControlKind::AutoRadioButton, IDC_BLUE, "blue", 10, 65, 40, 12, 0},
    {ControlKind::AutoRadioButton, IDC_YES, "yes", 10, 100, 40, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_NO, "no", 10, 115, 40, 12, 0},
    {ControlKind::Edit, IDC_LOW, "", 10, 385, 50, 12, WS_BORDER | WS_TABSTOP, 0, "low field"},
};
constexpr AcceleratorTemplate kKeysAccelerators[] = {{"Alt+G", IDC_GREEN}, {"Alt+N", IDC_NO}};
constexpr DialogTemplate kKeysPane = {
    9003,    WS_CHILD | DS_SETFONT, 200, 400, "", "MS Shell Dlg", 8, kKeysControls,
    nullptr, kKeysAccelerators,
};

class CKeysPane : public CDialog {
public:
    CKeysPane() : CDialog(kKeysPane) {}
    int m_nColour = 2, m_nAnswer = -1;

protected:
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Radio(dx, IDC_RED, m_nColour);
        DDX_Radio(dx, IDC_YES, m_nAnswer);
    }
};

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { host.Show(pane); }

    QWidget* Item(int id) const { return pane.GetDlgItem(id); }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    bool Checked(int id) const { return pane.DlgItem<QRadioButton>(id).isChecked(); }
    // Presses `key` in the focused control and says where the focus went.
    static QWidget* Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Focused(), key, modifiers);
        return Focused();
    }

    ScriptedModal modal;
    TestHost host;
    CKeysPane pane;
};

TEST_F(KeysTest, ARadioGroupIsOneTabStopAtItsCheckedButtonElseItsFirst) {
    Item(IDC_TOP)->setFocus();
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_BLUE));
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_YES)); // none checked
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_TOP)); // the low field lies outside the window
    EXPECT_EQ(Press(Qt::Key_Backtab), Item(IDC_YES));
    EXPECT_EQ(Press(Qt::Key_Backtab), Item(IDC_BLUE));
    EXPECT_EQ(Press(Qt::Key_Backtab), Item(IDC_TOP));
    // The stop follows the checked button, however it was checked.
    pane.m_nColour = 0;
    pane.UpdateData(false);
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_RED));
    QTest::mouseClick(Item(IDC_GREEN), Qt::LeftButton);
    Item(IDC_TOP)->setFocus();
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_GREEN));
    EXPECT_FALSE(Checked(IDC_YES) || Checked(IDC_NO)); // passing through checks nothing
}

TEST_F(KeysTest, ArrowsMoveTheChoiceInsideTheGroupAndSpaceChecks) {
    Item(IDC_TOP)->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Press(Qt::Key_Up), Item(IDC_GREEN));
    EXPECT_TRUE(Checked(IDC_GREEN));
    EXPECT_EQ(Press(Qt::Key_Up), Item(IDC_RED));
    EXPECT_EQ(Press(Qt::Key_Up), Item(IDC_RED)); // the first stays
    EXPECT_EQ(Press(Qt::Key_Down), Item(IDC_GREEN));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nColour, 1);
    // Tab leaves the group from the button it is on.
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_YES));
    // With none checked the arrows move only the focus; Space checks.
    EXPECT_EQ(Press(Qt::Key_Down), Item(IDC_NO));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nAnswer, -1);
    Press(Qt::Key_Space);
    EXPECT_TRUE(Checked(IDC_NO));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nAnswer, 1);
    EXPECT_EQ(Press(Qt::Key_Backtab), Item(IDC_GREEN));
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_NO));
    // Cleared by the exchange, the group is a stop at its first button again, and stays clear.
    pane.m_nAnswer = -1;
    pane.UpdateData(false);
    Item(IDC_TOP)->setFocus();
    Press(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), Item(IDC_YES));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_nAnswer, -1);
}

TEST_F(KeysTest, AcceleratorsCheckTheirButtonAndLeaveTheFocusWhereItIs) {
    // From a radio button of the same group: Tab then leaves the group from where the focus is.
    Item(IDC_RED)->setFocus();
    EXPECT_EQ(Press(Qt::Key_G, Qt::AltModifier), Item(IDC_RED));
    EXPECT_TRUE(Checked(IDC_GREEN));
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_YES));
    // From an edit, while typing.
    QTest::mouseClick(Item(IDC_TOP), Qt::LeftButton);
    QTest::keyClicks(Item(IDC_TOP), u"ab"_s);
    EXPECT_EQ(Press(Qt::Key_N, Qt::AltModifier), Item(IDC_TOP));
    QTest::keyClicks(Item(IDC_TOP), u"c"_s);
    EXPECT_TRUE(Checked(IDC_NO));
    EXPECT_TRUE(Checked(IDC_GREEN));
    EXPECT_EQ(pane.DlgItem<QLineEdit>(IDC_TOP).text(), u"abc"_s);
}

TEST_F(KeysTest, TabReachesAControlOutsideTheWindowOnceTheWindowShowsIt) {
    CDialog* window = AfxGetMainWnd();
    QRect rect = window->GetWindowRect();
    rect.setHeight(rect.height() + 100);
    window->MoveWindow(rect);
    Item(IDC_YES)->setFocus();
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_LOW));
    EXPECT_EQ(Press(Qt::Key_Tab), Item(IDC_TOP));
    EXPECT_EQ(Press(Qt::Key_Backtab), Item(IDC_LOW));
}

// What a screen reader finds: roles, names, and the group box holding what it frames.
TEST_F(KeysTest, ControlsHaveRolesAndNamesAndBelongToTheirGroupBox) {
    struct Case {
        int id;
        QAccessible::Role role;
        QString name;
    };
    for (const Case& c : {
             Case{IDC_TOP, QAccessible::EditableText, u"top field"_s},
             Case{IDC_BOX, QAccessible::Grouping, u"Colour"_s},
             Case{IDC_RED, QAccessible::RadioButton, u"(A)"_s},
             Case{IDC_GREEN, QAccessible::RadioButton, u"green"_s},
         }) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Item(c.id));
        ASSERT_TRUE(control) << c.id;
        EXPECT_EQ(control->role(), c.role) << c.id;
        EXPECT_EQ(control->text(QAccessible::Name), c.name) << c.id;
    }
    EXPECT_EQ(Shown(Item(IDC_RED)), u" (A)："_s); // the text stays as it is
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Item(IDC_BOX));
    QList<QObject*> inBox;
    for (int i = 0; i < box->childCount(); ++i)
        inBox << box->child(i)->object();
    EXPECT_EQ(inBox, (QList<QObject*>{Item(IDC_RED), Item(IDC_GREEN), Item(IDC_BLUE)}));
    EXPECT_FALSE(inBox.contains(Item(IDC_YES)));
    // In the box, each keeps its place in the pane (a radio button two pixels up, onto the
    // baseline of its row).
    EXPECT_EQ(Item(IDC_GREEN)->mapTo(pane.GetSafeHwnd(), QPoint()), QPoint(15, 79));
}

// A hidden control never keeps the focus: a pane hidden with it hands it to the pane shown beside
// it or next, at that pane's first tab stop or where it last had it. Both orders of a switch.
TEST(PaneFocus, AHiddenPaneHandsTheFocusToThePaneShown) {
    ScriptedModal modal;
    TestHost host;
    CTestPane first, second;
    host.Show(first);
    host.Show(second);
    second.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
    first.GetDlgItem(IDC_OTHER)->setFocus();

    first.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW); // hidden, then shown
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    second.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(QApplication::focusWidget(), second.GetDlgItem(IDC_FIRST));

    first.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW); // shown, then hidden
    EXPECT_EQ(QApplication::focusWidget(), second.GetDlgItem(IDC_FIRST));
    second.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
    EXPECT_EQ(QApplication::focusWidget(), first.GetDlgItem(IDC_OTHER));
    EXPECT_EQ(second.calls, std::vector<std::string>{"leave first"}); // as any leaving is
    EXPECT_TRUE(modal.messages.empty());
}

// The real message box: it takes the focus from the failing field, which must not run the
// field's handler again.
TEST(RealMessageBox, TakesTheFocusWithoutASecondMessage) {
    TestHost host;
    CTestPane pane;
    host.Show(pane);
    // Each box is closed once it has taken the activation (or, should it never, after a while).
    QStringList shown;
    int ticks = 0, closedInactive = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const bool active = QApplication::activeWindow() == box;
        if (!active && ++ticks < 50)
            return;
        ticks = 0;
        closedInactive += active ? 0 : 1;
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(10);
    auto* first = &pane.DlgItem<QLineEdit>(IDC_FIRST);
    first->setFocus();
    QTest::keyClicks(first, u"bad"_s);
    QTest::keyClick(first, Qt::Key_Return);
    ShowActive(*host.Window()); // a window manager gives the activation back; offscreen does not
    QTest::mouseClick(pane.GetDlgItem(IDC_OTHER), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{kNotANumber, kNotANumber}));
    EXPECT_EQ(closedInactive, 0);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"default", "leave first", "other"}));
}

// The real boxes show what they are given as plain text (file text may look like markup). The
// question has "はい" and "いいえ"; Enter, Esc and its close box all give "いいえ".
TEST(RealMessageBox, ShowsPlainTextAndAsksWithNoAsTheDefault) {
    TestHost host;
    const QString markup = u"<b>x</b> & <img src=y>"_s;
    struct Seen {
        Qt::TextFormat format;
        QString text;
        QStringList buttons;
        QString defaultButton;
    };
    std::vector<Seen> seen;
    std::function<void(QMessageBox*)> act;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Seen s{box->textFormat(), box->text(), {}, {}};
        for (QAbstractButton* button : box->buttons())
            s.buttons << button->text();
        s.buttons.sort();
        if (box->defaultButton())
            s.defaultButton = box->defaultButton()->text();
        seen.push_back(s);
        act(box);
    });
    closer.start(10);

    act = [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); };
    GetModalServices().MessageBox(host.Window(), markup, u"caption"_s);
    const std::function<void(QMessageBox*)> answers[] = {
        [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
        [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
        [](QMessageBox* box) { box->close(); },
        [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); },
    };
    std::vector<bool> results;
    for (const auto& answer : answers) {
        act = answer;
        results.push_back(GetModalServices().AskYesNo(host.Window(), markup, u"caption"_s));
    }
    closer.stop();
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true}));
    ASSERT_EQ(seen.size(), 5u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.format, Qt::PlainText);
        EXPECT_EQ(s.text, markup);
    }
    EXPECT_EQ(seen[0].buttons, QStringList{u"OK"_s});
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].buttons, (QStringList{u"いいえ"_s, u"はい"_s}));
        EXPECT_EQ(seen[i].defaultButton, u"いいえ"_s);
    }
}

// A box is at least as wide as its caption with room for the title bar's icon and three
// buttons, so that a window manager shows the whole caption, however short the text.
TEST(RealMessageBox, IsWideEnoughForItsCaption) {
    TestHost host;
    const QString captions[] = {u"morva"_s,
                                u"MORVA のﾊﾞｰｼﾞｮﾝ情報 - a caption much longer than its text"_s};
    std::vector<std::pair<int, int>> widths; // (box, caption)
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        widths.emplace_back(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) +
                                              4 * titleBar);
        box->button(box->buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
    });
    closer.start(10);
    for (const QString& caption : captions) {
        GetModalServices().MessageBox(host.Window(), u"不正解"_s, caption);
        GetModalServices().AskYesNo(host.Window(), u"x"_s, caption);
    }
    closer.stop();
    ASSERT_EQ(widths.size(), 4u);
    for (const auto& [box, caption] : widths)
        EXPECT_GE(box, caption);
}

// A top-level window with a menu, OK and Cancel.
constexpr int ID_ONE = 201, ID_CLOSE = 202, ID_TWO = 203;
constexpr MenuItemTemplate kFileItems[] = {
    {"一つ目", ID_ONE}, {"閉じる", ID_CLOSE}, {"二つ目", ID_TWO}};
constexpr MenuItemTemplate kPopups[] = {{"ファイル", 0, kFileItems}};
constexpr MenuTemplate kMenu = {300, kPopups};
constexpr ControlTemplate kWindowControls[] = {
    {ControlKind::Edit, IDC_LINE, "", 7, 7, 100, 12, WS_BORDER | WS_TABSTOP},
    {ControlKind::PushButton, IDOK, "OK", 7, 30, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 60, 30, 50, 14, WS_TABSTOP},
};
constexpr DialogTemplate kWindow = {
    9002, WS_POPUP | WS_CAPTION, 150, 60, "window", "MS Shell Dlg", 8, kWindowControls, &kMenu,
};

class CTestWindow : public CDialog {
public:
    CTestWindow() : CDialog(kWindow) {}
    std::vector<std::string> calls;

protected:
    bool OnMessage(Event event, int id) override {
        static constexpr MessageMapEntry<CTestWindow> kMap[] = {
            ON_COMMAND(ID_ONE, &CTestWindow::OnOne),
            ON_COMMAND(ID_CLOSE, &CTestWindow::OnClose),
            ON_COMMAND(ID_TWO, &CTestWindow::OnTwo),
        };
        return DispatchMessageMap(*this, kMap, event, id) || CDialog::OnMessage(event, id);
    }

private:
    void OnOne() {
        calls.push_back("one");
        GetMenu()->CheckMenuItem(ID_ONE, MF_BYCOMMAND | MF_CHECKED);
    }
    void OnClose() { DestroyWindow(); }
    void OnTwo() { calls.push_back("two"); } // leaves its check mark alone
};

// Opens the menu bar's first popup and clicks item `index`, as a user does.
void ChooseMenuItem(QWidget* window, int index) {
    auto* bar = window->findChild<QMenuBar*>();
    QAction* popupAction = bar->actions().front();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popupAction).center());
    QMenu* popup = popupAction->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QAction* item = popup->actions()[index];
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
}

TEST(TopLevel, MenuItemsRunCommandsAndCarryCheckMarks) {
    CTestWindow window;
    window.Create(kWindow.id);
    ShowActive(*window.GetSafeHwnd());
    QAction* one = window.GetSafeHwnd()->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[0];
    EXPECT_FALSE(one->isChecked());
    ChooseMenuItem(window.GetSafeHwnd(), 0);
    EXPECT_EQ(window.calls, std::vector<std::string>{"one"});
    EXPECT_TRUE(one->isChecked());
    ChooseMenuItem(window.GetSafeHwnd(), 0); // choosing a checked item does not clear it
    EXPECT_TRUE(one->isChecked());
    window.GetMenu()->CheckMenuItem(ID_ONE, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_FALSE(one->isChecked());

    // Choosing changes no check mark by itself, checked or not: only CheckMenuItem does.
    QAction* two = window.GetSafeHwnd()->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[2];
    ChooseMenuItem(window.GetSafeHwnd(), 2);
    EXPECT_FALSE(two->isChecked());
    window.GetMenu()->CheckMenuItem(ID_TWO, MF_BYCOMMAND | MF_CHECKED);
    ChooseMenuItem(window.GetSafeHwnd(), 2);
    EXPECT_TRUE(two->isChecked());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"one", "one", "two", "two"}));
}

TEST(TopLevel, ClientAreaLiesBelowTheMenuAndMovesWithTheWindow) {
    CTestWindow window;
    window.Create(kWindow.id);
    ShowActive(*window.GetSafeHwnd());
    EXPECT_EQ(window.GetClientRect(), QRect(0, 0, 225, 98)); // 150 x 60 units
    EXPECT_EQ(window.GetDlgItem(IDOK)->mapTo(window.GetSafeHwnd(), QPoint(0, 0)).y(),
              window.GetSafeHwnd()->findChild<QMenuBar*>()->height() + 49);
    QRect rect = window.GetWindowRect();
    rect.setHeight(rect.height() - 30);
    window.MoveWindow(rect);
    EXPECT_EQ(window.GetWindowRect(), rect);
    EXPECT_EQ(window.GetClientRect(), QRect(0, 0, 225, 68));
}

// DoModal through the Qt services: what ends the run, and what it gives.
int RunModalAndThen(CTestWindow& window, std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [&] {
        QWidget* w = window.GetSafeHwnd();
        ShowActive(*w);
        act(w);
    });
    return window.DoModal();
}

TEST(TopLevel, DoModalEndsByOkEscCloseAndDestroyWindow) {
    CTestWindow window;
    EXPECT_EQ(
        RunModalAndThen(
            window, [&](QWidget*) { QTest::mouseClick(window.GetDlgItem(IDOK), Qt::LeftButton); }),
        IDOK);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(RunModalAndThen(
                  window,
                  [&](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
              IDOK);
    EXPECT_EQ(RunModalAndThen(
                  window,
                  [&](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }),
              IDCANCEL);
    EXPECT_EQ(RunModalAndThen(window, [](QWidget* w) { w->close(); }), IDCANCEL);
    EXPECT_EQ(RunModalAndThen(window, [](QWidget* w) { ChooseMenuItem(w, 1); }), -1);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

TEST(TopLevel, TheScriptedDoubleRunsModalDialogsAsTold) {
    ScriptedModal modal;
    CTestWindow window;
    modal.AnswerDialog(
        [](CDialog& dialog) { QTest::keyClick(dialog.GetDlgItem(IDC_LINE), Qt::Key_Escape); });
    EXPECT_EQ(window.DoModal(), IDCANCEL);
    EXPECT_EQ(modal.dialogs, std::vector<int>{kWindow.id});
}

TEST(TopLevel, MessageBoxesAreCaptionedWithTheApplicationName) {
    ScriptedModal modal;
    CTestWindow window;
    window.Create(kWindow.id);
    window.MessageBox(u"one"_s);
    window.MessageBox(u"two"_s, u"caption"_s);
    AfxMessageBox(u"three"_s);
    ASSERT_EQ(modal.messages.size(), 3u);
    EXPECT_EQ(modal.messages[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(modal.messages[1].caption, u"caption"_s);
    EXPECT_EQ(modal.messages[2].caption, QCoreApplication::applicationName());
    EXPECT_EQ(modal.MessageTexts(), (std::vector<QString>{u"one"_s, u"two"_s, u"three"_s}));
}

// The Qt file dialog gets the request's settings and gives the chosen path.
TEST(RealFileDialog, TakesTheRequestsSettings) {
    QTemporaryDir folder;
    const QString existing = folder.filePath(u"questions.csv"_s);
    QFile(existing).open(QIODevice::WriteOnly);
    const QStringList filters = {u"CSV(*.csv)"_s, u"すべてのファイル(*.*)"_s};
    for (const auto mode : {FileDialogRequest::Mode::Open, FileDialogRequest::Mode::Save}) {
        const bool open = mode == FileDialogRequest::Mode::Open;
        QTimer chooser;
        bool checked = false; // the settings are looked at once; choosing is tried until it closes
        int ticks = 0;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (++ticks > 500) { // 5 s: the test fails instead of waiting for ctest's timeout
                ADD_FAILURE() << "the dialog could not be answered";
                dialog->reject();
                return;
            }
            if (!checked) {
                checked = true;
                EXPECT_EQ(dialog->windowTitle(), u"ファイルを選択"_s);
                EXPECT_EQ(dialog->nameFilters(), filters);
                EXPECT_EQ(dialog->selectedNameFilter(), filters[0]);
                EXPECT_EQ(dialog->defaultSuffix(), u""_s);
                EXPECT_EQ(dialog->fileMode(),
                          open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
                EXPECT_EQ(dialog->acceptMode(),
                          open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
                EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            }
            // Typed into the name field as a user would: selectFile leaves that field alone
            // while it has the focus, and the dialog then takes the folder.
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            name->setText(open ? existing : folder.filePath(u"new.csv"_s));
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, public through QDialog
        });
        chooser.start(10);
        const std::optional<QString> chosen =
            GetModalServices().ChooseFile(nullptr, {mode, u"ファイルを選択"_s, filters});
        chooser.stop();
        EXPECT_TRUE(checked);
        EXPECT_EQ(chosen, open ? existing : folder.filePath(u"new.csv"_s));
    }
}

// Qt's file dialog writes no settings file of the user's, and opens in the folder of the file
// chosen last in this run.
TEST(RealFileDialog, KeepsNoSettingsAndOpensWhereTheLastFileWas) {
    QTemporaryDir config, folder;
    // The user's configuration folder, as the dialog would find it when nothing else had looked.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, config.path());
    const QString chosen = folder.filePath(u"questions.csv"_s);
    QFile(chosen).open(QIODevice::WriteOnly);

    std::vector<QString> openedIn;
    const std::optional<QString> answers[] = {chosen, std::nullopt, std::nullopt};
    for (const std::optional<QString>& answer : answers) {
        QTimer chooser;
        bool looked = false;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (!looked)
                openedIn.push_back(dialog->directory().absolutePath());
            looked = true;
            if (!answer) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(*answer);
            static_cast<QDialog*>(dialog)->accept();
        });
        chooser.start(10);
        const std::optional<QString> result = GetModalServices().ChooseFile(
            nullptr, {FileDialogRequest::Mode::Open, u"ファイルを選択"_s, {u"CSV(*.csv)"_s}});
        EXPECT_EQ(result, answer);
    }
    ASSERT_EQ(openedIn.size(), 3u);
    EXPECT_EQ(openedIn[1], folder.path());
    EXPECT_EQ(openedIn[2], folder.path());
    EXPECT_EQ(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// What a warning printed while it lives says.
class PrintedWarnings {
public:
    PrintedWarnings() { s_previous = qInstallMessageHandler(&Collect); }
    ~PrintedWarnings() { qInstallMessageHandler(s_previous); }
    PrintedWarnings(const PrintedWarnings&) = delete;
    PrintedWarnings& operator=(const PrintedWarnings&) = delete;

    static inline QStringList warnings;

private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // The offscreen platform's own note on every dialog it shows is no fault of the program.
        if ((type == QtWarningMsg || type == QtCriticalMsg) &&
            text != u"This plugin does not support propagateSizeHints()"_s)
            warnings << text;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// On a desktop without an icon theme, as here, the dialog lists a folder with the style's own
// icons for files and folders, with its dates in the Japanese form of its other texts and with
// columns that show all of what they hold, and it prints no warning.
TEST(RealFileDialog, ShowsIconsJapaneseDatesAndWholeColumnsQuietly) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"sub folder"_s));
    const QString file = folder.filePath(u"a question file with a long name.csv"_s);
    QFile(file).open(QIODevice::WriteOnly);
    PrintedWarnings::warnings.clear();
    PrintedWarnings printed;
    QIcon fileIcon, folderIcon;
    QString date;
    std::vector<std::pair<int, int>> columns; // (width, what its texts need)
    bool listed = false;
    int ticks = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (dialog->directory() != QDir(folder.path()))
            dialog->setDirectory(folder.path());
        auto* view = dialog->findChild<QTreeView*>();
        const QModelIndex shown = view->model()->index(0, 0, view->rootIndex());
        if (!listed && view->model()->rowCount(view->rootIndex()) == 2 && ++ticks > 20) {
            listed = true;
            const QModelIndex fileRow = view->model()->index(1, 0, view->rootIndex());
            folderIcon = shown.data(Qt::DecorationRole).value<QIcon>();
            fileIcon = fileRow.data(Qt::DecorationRole).value<QIcon>();
            date = fileRow.siblingAtColumn(3).data().toString();
            for (int column = 0; column < 4; ++column) {
                int needs = view->header()->sectionSizeHint(column);
                for (const QModelIndex& row : {shown, fileRow})
                    needs = std::max(needs,
                                     view->sizeHintForIndex(row.siblingAtColumn(column)).width());
                columns.emplace_back(view->columnWidth(column), needs);
            }
            EXPECT_EQ(fileRow.data().toString(), QFileInfo(file).fileName());
            EXPECT_EQ(shown.siblingAtColumn(2).data().toString(), u"フォルダー"_s);
            EXPECT_EQ(fileRow.siblingAtColumn(2).data().toString(), u"CSV ファイル"_s);
        }
        if (listed || ++ticks > 1000)
            dialog->reject();
    });
    user.start(10);
    GetModalServices().ChooseFile(
        nullptr, {FileDialogRequest::Mode::Open, u"ファイルを選択"_s, {u"すべてのファイル(*)"_s}});
    user.stop();
    ASSERT_TRUE(listed);
    EXPECT_FALSE(fileIcon.isNull());
    EXPECT_FALSE(folderIcon.isNull());
    EXPECT_NE(fileIcon.pixmap(16).toImage(), folderIcon.pixmap(16).toImage());
    const QDateTime modified = QFileInfo(file).lastModified();
    EXPECT_EQ(date, modified.toString(u"yyyy/MM/dd H:mm"_s));
    for (std::size_t column = 0; column < columns.size(); ++column)
        EXPECT_GE(columns[column].first, columns[column].second) << "column " << column;
    EXPECT_EQ(PrintedWarnings::warnings, QStringList());
}

// Listing a folder opens no file in it: a file's type and icon come from its name and kind alone.
// (Guessing a type from the content would read /proc/kmsg, say, and block.)
TEST(RealFileDialog, ListsAFolderWithoutOpeningAnyFile) {
    QTemporaryDir folder;
    const QString notes = folder.filePath(u"notes"_s); // no extension to tell its type
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n");
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(notes).constData(), IN_OPEN), 0);
    bool opened = false, listed = false;
    QString type;
    int ticks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        alignas(inotify_event) char events[4096];
        opened = opened || read(watch, events, sizeof events) > 0;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (dialog->directory() != QDir(folder.path()))
            dialog->setDirectory(folder.path());
        auto* model = dialog->findChild<QFileSystemModel*>();
        const QModelIndex index = model ? model->index(notes) : QModelIndex();
        if (index.isValid()) {
            model->data(index, Qt::DecorationRole); // what the list shows of it
            type = model->type(index);
            listed = !type.isEmpty();
        }
        if (listed) {
            // The list's icons and types come from a thread of Qt's, which asks the dialog's icon
            // provider; asked here too, the provider has certainly run before the events are read.
            const QAbstractFileIconProvider* icons = dialog->iconProvider();
            if (icons) {
                icons->icon(QFileInfo(notes));
                icons->type(QFileInfo(notes));
            }
            opened = opened || read(watch, events, sizeof events) > 0;
            EXPECT_TRUE(icons);
        }
        if (listed || ++ticks > 1000)
            dialog->reject();
    });
    watcher.start(10);
    const std::optional<QString> chosen = GetModalServices().ChooseFile(
        nullptr, {FileDialogRequest::Mode::Open, u"ファイルを選択"_s, {u"すべてのファイル(*)"_s}});
    watcher.stop();
    close(watch);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(listed);
    EXPECT_FALSE(opened);
    EXPECT_EQ(type, u"ファイル"_s);
}

} // namespace
