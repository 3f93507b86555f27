// The program with the keyboard alone, and what a screen reader finds in it.

#include "MainWindowTest.h"

namespace {

TEST_F(MainWindowTest, AWholeAnswerSessionWithTheKeyboardAlone) {
    // Set at the very end of the lambda: a failed ASSERT leaves only the lambda, and a body that
    // never ran or stopped early shows up as false after Run.
    bool done = false;
    Run([&] {
        // The answer has to be in place before Ctrl+O brings the file dialog up.
        modal.AnswerFileDialog(kSample);
        Press(Qt::Key_O, Qt::ControlModifier);
        const CAnswerDlg& pane = dlg->AnswerPane();
        ASSERT_EQ(Position(pane), std::pair(u"1"_s, u"12"_s));
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        // Number, question, ANSWER, PREV, NEXT, Move, then the choices at the checked (A).
        Press(Qt::Key_Tab, {}, 6);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_A));
        // Two steps down from (A) lead to (C), which is index 2 because CheckedChoice counts from
        // 0.
        Press(Qt::Key_Down, {}, 2);
        Press(Qt::Key_Space);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_C));
        EXPECT_EQ(CheckedChoice(pane), 2);
        // (B) is right for question 1: (C) first.
        Press(Qt::Key_Backtab, {}, 4);
        // Four steps back from the choices pass Move, NEXT and PREV and end on ANSWER.
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        Press(Qt::Key_Return);
        // A wrong answer shows one message and leaves the pane on question 1.
        EXPECT_EQ(modal.MessageTexts(), std::vector<QString>{u"不正解"_s});
        EXPECT_EQ(Position(pane).first, u"1"_s);
        Press(Qt::Key_Tab, {}, 4); // back to the choices, at (C)
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_C));
        // From (C) up to (B). No Space follows, so the answer below is right only if the arrow key
        // checks the button as well as moving the focus.
        Press(Qt::Key_Up);
        Press(Qt::Key_Backtab, {}, 4);
        Press(Qt::Key_Return);
        EXPECT_EQ(Position(pane).first, u"2"_s);
        // Still the one message from the wrong answer: a right one moves on without any.
        EXPECT_EQ(modal.messages.size(), 1u);
        // (C) is right for question 2: Alt+C from the number field, which keeps the focus.
        ASSERT_TRUE(TabTo(pane.GetDlgItem(IDC_NUMBER)));
        Press(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_NUMBER));
        EXPECT_EQ(CheckedChoice(pane), 2);
        // Number to question to ANSWER. The question box accepts Enter as text, but Tab has to
        // leave it.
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
            // The first Tab goes from the number field to the question, each later one to the next
            // choice box. Ctrl+A selects question 1's text, so that typing replaces it instead of
            // adding to it.
            Press(Qt::Key_Tab);
            Press(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Focused(), text);
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        // NEW, PREV, NEXT, Move, then the correct choice: (D).
        Press(Qt::Key_Tab, {}, 4);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_CHOICE_A));
        // (A) to (D) is three steps, index 3, which the saved question must hold as m_nCorrect.
        Press(Qt::Key_Down, {}, 3);
        Press(Qt::Key_Backtab, {}, 4);
        EXPECT_EQ(Focused(), pane.GetDlgItem(IDC_ACTION));
        Press(Qt::Key_Return);
        // The new question goes to the end of the 12 and the pane moves to it.
        EXPECT_EQ(Position(pane), std::pair(u"13"_s, u"13"_s));
        modal.AnswerFileDialog(path);
        Press(Qt::Key_S, Qt::ControlModifier);
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(modal.messages.empty());
    // Read from the file on disk, not from the list in memory, so that the check covers the
    // writing too.
    const CQuestionList saved = ReadQuestionText(ReadBytes(path));
    // Stops the test here if the count is wrong, since the index kSampleCount below is valid only
    // when the list has one more question than the sample.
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
        // First the menu must show each shortcut; the key presses further down then check that the
        // keys really work.
        for (const auto& [key, item] : keys) {
            // Whatever is not in the view or mode menu belongs to the file menu.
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
        // Measured just before the key press, so the check is about the growth alone and not the
        // window's starting height.
        const int height = dlg->GetWindowRect().height();
        Press(Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(dlg->GetWindowRect().height(), height + 190);
        EXPECT_TRUE(Checked(u"表示"_s, u"コメント"_s));
        modal.AnswerFileDialog(path);
        Press(Qt::Key_S, Qt::ControlModifier);
        // Compared before Ctrl+N, which empties the list that the file is checked against.
        EXPECT_EQ(ReadBytes(path), WriteQuestionText(theApp.m_questions));
        Press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        // One dialog to open and one to save: Ctrl+N has asked for no file.
        ASSERT_EQ(modal.fileDialogs.size(), 2u);
        EXPECT_EQ(modal.fileDialogs[1].mode, FileDialogRequest::Mode::Save);
        // Quitting comes last because the steps above need the window. The check below passes
        // whether the window is gone or only hidden.
        Press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(Window() && Window()->isVisible());
        done = true;
    });
    EXPECT_TRUE(done);
}

// What a screen reader finds in the window, walked as it walks it: every control a user can reach
// with its role and a name, in both modes.
QAccessible::Role RoleOf(const QWidget* widget) {
    // Has to come before the button test: QRadioButton is a QAbstractButton too and would be
    // reported as a plain button.
    if (qobject_cast<const QRadioButton*>(widget))
        return QAccessible::RadioButton;
    if (qobject_cast<const QAbstractButton*>(widget))
        return QAccessible::Button;
    return QAccessible::EditableText; // the rest a user reaches are text boxes
}

// Sorts its own copy, so the expected names can be written in reading order. Duplicates stay, and
// a control that turns up twice makes the comparison fail.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Walks the tree below node depth first and appends to names, which the caller passes in empty.
// node itself must not be null. It returns void because ASSERT_TRUE needs that; a failure there
// ends only the current call, and the callers above go on with their other children.
void ExpectReachableControlsNamed(QAccessibleInterface* node, QStringList& names) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        ASSERT_TRUE(child);
        // Null when the accessible object is not a widget; such a node adds no name, but its
        // children are still visited.
        auto* widget = qobject_cast<QWidget*>(child->object());
        // A widget can count as visible and still have nothing on screen, hence the region test.
        // Buttons are taken even when they refuse the focus, because the mouse reaches them.
        if (widget && widget->isVisible() && !widget->visibleRegion().isEmpty() &&
            (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget))) {
            const QString name = child->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
            EXPECT_EQ(child->role(), RoleOf(widget)) << name.toStdString();
            names << name;
        }
        // Menu items only need a name here; they are not added to the list that the test compares.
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
        // The comment box is missing because its area is still hidden. Each radio button's name
        // joins its letter with the choice's text, as in "(A) go".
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
        // The comment area was opened first, so the editor's list includes the comment box. Its
        // radio buttons are named by letter alone, since the choice boxes have names of their own.
        Press(Qt::Key_2, Qt::ControlModifier);
        const QStringList editMode =
            toolbar +
            QStringList{u"問題番号"_s,   u"問題文"_s,     u"選択肢 (A)"_s, u"選択肢 (B)"_s,
                        u"選択肢 (C)"_s, u"選択肢 (D)"_s, u"解説"_s,       u"NEW"_s,
                        u"<< PREV"_s,    u"NEXT >>"_s,    u"Move"_s,       u"(A)"_s,
                        u"(B)"_s,        u"(C)"_s,        u"(D)"_s,        u"Clear"_s};
        EXPECT_EQ(walk(), Sorted(editMode));
        const CEditDlg& edit = dlg->EditPane();
        // The practice pane went on to question 2, yet the editor is at 1: each pane keeps its own
        // position.
        EXPECT_EQ(description(edit), u"1 / 12"_s);
        // The name of the control's accessible parent. The templates list group boxes beside the
        // controls they frame, not around them, so this checks that the frame is reported as the
        // parent.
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

} // namespace
