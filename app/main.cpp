#include "QtTranslations.h"
#include "QuizApp.h"

#include <QApplication>

// MORVA takes no arguments (the toolkit's own options aside) and reads no settings. Its message
// boxes are captioned with the program's name, which Qt takes from the executable's.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    LoadQtTranslations(application);
    theApp.InitInstance();
    return 0;
}
