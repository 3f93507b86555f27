// Writes a picture of the editor pane with a question filled in:
//   edit-pane-png OUT.png
#include "EditDlg.h"

#include "GuiTest.h"

#include <QApplication>
#include <QRadioButton>
#include <QWidget>

#include <optional>

// Fills a two-entry question list, shows its second entry in a hosted pane, chooses an answer and
// returns the result of saving the picture.
int main(int argc, char** argv) {
    const std::optional<QString> out = PictureArguments(argc, argv);
    if (!out)
        return 2;
    QApplication app(argc, argv);

    CQuestionList questions;
    questions.Add("x", "", "", "", "", 0, "");
    questions.Add(
        Sjis("If it #rains tomorrow, [we will stay] at home.\r\n（明日雨が降れば、家にいます。）"),
        "rains", "will rain", "rained", "raining", 0,
        Sjis("時や条件を表す副詞節では、未来のことも現在形で表します。\r\n"
             "「明日雨が降れば」は If it rains tomorrow です。"));
    TestHost host;
    // Declared after the list and the host, so it is destroyed before both.
    CEditDlg pane(questions);
    host.Show(pane);
    pane.ShowQuestion(1);
    // Unlike setChecked(), click() also emits clicked(), as a user's choice would.
    pane.DlgItem<QRadioButton>(IDC_CHOICE_C).click();
    return SavePicture(pane.GetSafeHwnd(), *out);
}
