// The two modes and the comment area: which pane shows, and where the focus goes.

#include "MainWindowTest.h"

namespace {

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

} // namespace
