#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstring>

// One empty dialog, shown until it is closed. With --label it shows one line of text too: the
// first text a Qt program draws costs it the font set-up, which an empty dialog never does.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("bare"));
    dialog.resize(530, 430);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QStringLiteral("ファイル モード 表示"), &dialog))->move(10, 10);
    return dialog.exec();
}
