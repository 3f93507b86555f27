// The window's own menu, the About box, and the ways to end the run.

#include "MainWindowTest.h"

namespace {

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

} // namespace
