// Save: what it writes, what it asks first, and what a failure leaves.

#include "MainWindowTest.h"

namespace {

// The scripted answers go in before the click that needs them, because the dialog opens and is
// answered while that click is still being handled. A failed ASSERT leaves only the lambda, so the
// checks after Run still take place.
TEST_F(MainWindowTest, SaveWritesEveryQuestionAndChangesNothingElse) {
    const QString path = dir.filePath(u"saved.csv"_s);
    Run([&] {
        Open(kSample);
        modal.AnswerFileDialog(path);
        Choose(u"ファイル"_s, u"保存"_s);
        // Open went through the same scripted dialogs, so its request is entry 0 and Save's is
        // entry 1.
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
        // The first save asked nothing, so a single entry here belongs to the second one.
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions[0].text,
                  u"問題が一つもない一覧を保存すると、読み込み直したときに空の問題が一つできます。"
                  u"\n\nこのまま保存しますか？"_s);
        // The first save filled this file, so empty content shows that the second one replaced it.
        EXPECT_EQ(ReadBytes(path), "");
    });
    EXPECT_TRUE(modal.messages.empty());
}

// A list whose file would read back different asks first; "いいえ" (the default) writes nothing.
TEST_F(MainWindowTest, SaveAsksFirstWhenTheFileWouldReadBackDifferent) {
    const QString odd = dir.filePath(u"odd.csv"_s);
    std::string lines;
    // Record i becomes question i + 1, since the line written ahead of these is question 1. The
    // stray quotes go to i = 2 and 4 to 9, which are questions 3 and 5 to 10; with question 1 that
    // makes eight that differ. The message names 1, 3, 5, 6 and 7 and counts 8, 9 and 10 as the
    // other three.
    for (int i = 1; i <= 9; ++i)
        lines += i == 2 || i >= 4 ? "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"say \"hi\"\"\r\n"
                                  : "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    // Here the stray quote sits in an unquoted first field, so the message has to name the
    // question text (問題文) and not the explanation (解説).
    WriteBytes(odd, "ab\"c\",\"x\",\"y\",\"z\",\"w\",1,\"k\"\r\n" + lines);
    const QString saved = dir.filePath(u"saved.csv"_s);
    WriteBytes(saved, "old");
    Run([&] {
        Open(odd);
        ASSERT_EQ(theApp.m_questions.GetCount(), 10u);
        const WindowState before = StateOf(*dlg);
        // Refusal comes first, while the file still holds "old"; after an accepted save that check
        // could not pass.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes);
            // Earlier entries go, so that the count of one and entry 0 speak of this pass alone.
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
            // A yes writes the writer's text as it is, even though it will not read back the same.
            EXPECT_EQ(ReadBytes(saved), yes ? WriteQuestionText(theApp.m_questions) : "old");
            EXPECT_EQ(StateOf(*dlg), before);
        }
    });
    EXPECT_TRUE(modal.messages.empty());
}

// The question names five questions and counts the rest, if there are any: with exactly five
// there is no "ほか" line, with six it counts one.
TEST_F(MainWindowTest, SaveNamesFiveQuestionsAndCountsOnlyTheOthers) {
    const QString named =
        u"保存したファイルを読み込み直すと、次の問題が今と違ってしまいます。半角の"
        u"「\"」「+」などが入っていないか確かめてください。\n\n"
        u"問題 1 の解説\n問題 2 の解説\n問題 3 の解説\n問題 4 の解説\n"
        u"問題 5 の解説\n"_s;
    // The named part ends with a line break, so with five the extra one makes the blank line; with
    // six the count line comes in between.
    const std::pair<int, QString> kCases[] = {
        {5, named + u"\nこのまま保存しますか？"_s},
        {6, named + u"ほか 1 問\n\nこのまま保存しますか？"_s},
    };
    const QString saved = dir.filePath(u"saved.csv"_s);
    Run([&] {
        for (const auto& [differences, question] : kCases) {
            SCOPED_TRACE(differences);
            // Both passes use the same file, and opening it has to replace the list: the second
            // pass expects 6 questions, not 5 + 6 = 11.
            const QString odd = dir.filePath(u"odd.csv"_s);
            std::string lines;
            for (int i = 0; i < differences; ++i)
                lines += "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"say \"hi\"\"\r\n";
            WriteBytes(odd, lines);
            Open(odd);
            ASSERT_EQ(theApp.m_questions.GetCount(), static_cast<std::size_t>(differences));
            modal.questions.clear();
            modal.AnswerFileDialog(saved);
            ClickToolBar(ID_FILE_SAVE); // unscripted question: the default, いいえ
            ASSERT_EQ(modal.questions.size(), 1u);
            EXPECT_EQ(modal.questions[0].text, question);
        }
    });
    // Both passes end in refusal, and nothing here creates the target beforehand.
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_TRUE(modal.messages.empty());
}

// However little of a long text the panes show, Save writes the file's bytes as they were read.
TEST_F(MainWindowTest, SaveWritesLongTextsWhole) {
    const QString path = dir.filePath(u"long.csv"_s);
    std::string japanese;
    // Whole sentences are appended, so no character is cut in half. In Shift-JIS the 12 characters
    // take 24 bytes, and the loop stops after 41,667 copies, at 1,000,008 bytes.
    while (japanese.size() < 1'000'000)
        japanese += Sjis("明日は雨が降るでしょう。");
    const std::string bytes = "\"" + std::string(1'000'000, 'x') +
                              "\",\"a\",\"b\",\"c\",\"d\",1,\"" + japanese +
                              "\"\r\n\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    WriteBytes(path, bytes);
    const QString saved = dir.filePath(u"saved.csv"_s);
    Run([&] {
        Open(path);
        // The edit pane is in use when Save runs, so a text shortened for display there must not
        // find its way into the file.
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
    // The test itself puts nothing in this folder, so any entry would come from Save.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(MainWindowTest, SaveThatFailsSaysSoAndLeavesTheTargetAlone) {
    const QString folder = dir.filePath(u"folder.csv"_s);
    QDir().mkdir(folder);
    const QString missing = dir.filePath(u"missing/saved.csv"_s);
    const QString pipe = dir.filePath(u"pipe.csv"_s);
    // Opening a pipe for writing waits until someone reads from it, and nobody does here, so a
    // Save that simply opened its target would hang.
    mkfifo(QFile::encodeName(pipe).constData(), 0600);
    Run([&] {
        Open(kSample);
        // std::pair turns each literal into a const char*, so the three pairs have one type
        // although the texts differ in length; a braced list in a range for needs that.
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
    // System is needed for the pipe to be listed at all, and Hidden for leftovers whose names
    // start with a dot. The list also shows that Save did not create the folder "missing".
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList({u"folder.csv"_s, u"pipe.csv"_s})); // no temporary file left
    EXPECT_FALSE(QFileInfo(pipe).isFile());                   // still the pipe
}

} // namespace
