// New, and the question before unsaved questions are thrown away.

#include "MainWindowTest.h"

namespace {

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

} // namespace
