// Writes a picture of the practice pane showing a question with markers and Japanese text:
//   answer-pane-png OUT.png
#include "AnswerDlg.h"

#include "GuiTest.h"

#include <QApplication>
#include <QWidget>

#include <optional>

int main(int argc, char** argv) {
    const std::optional<QString> out = PictureArguments(argc, argv);
    if (!out)
        return 2;
    QApplication app(argc, argv);

    CQuestionList questions;
    questions.Add(
        Sjis("If it #rains tomorrow, [we will stay] at home. （明日雨が降れば、家にいます。）"),
        "rains", "will rain", "rained", "raining", 0,
        Sjis("時や条件を表す副詞節では、未来のことも現在形で表します。\r\n"
             "「明日雨が降れば」は If it rains tomorrow です。"));
    questions.Add("x", "", "", "", "", 0, "");
    TestHost host;
    CAnswerDlg pane(questions);
    host.Show(pane);
    pane.ShowQuestion(0);
    return SavePicture(pane.GetSafeHwnd(), *out);
}
