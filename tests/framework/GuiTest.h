#pragma once

#include "Dialog.h"

#include <QRect>
#include <QString>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// Shows a top-level window and waits until it is the active one, so that focus moves and keys
// reach it as they reach a window the user works in.
void ShowActive(QWidget& window);

// What a control shows: the text of an edit, rich edit, label or button.
QString Shown(QWidget* control);

// The underlined runs of a rich edit box, as (first, end) character positions.
std::vector<std::pair<int, int>> UnderlinedRuns(QWidget* richEdit);

// Code page 932 bytes of a UTF-8 test text.
std::string Sjis(std::string_view utf8);

// The picture commands ("NAME OUT.png"): the output path, with the offscreen platform chosen unless
// another one is; nothing, after the usage has been printed, for other arguments. Call it before
// the application is made.
std::optional<QString> PictureArguments(int argc, char** argv);
// Saves what `window` shows, once pending events are done, as a PNG; the command's exit status.
int SavePicture(QWidget* window, const QString& path);

// A plain top-level window, registered as the application's main window while it lives, that
// holds a pane as the program's main window does: created hidden with no parent named, then
// placed at (10, 30) and shown.
class TestHost {
public:
    TestHost();
    ~TestHost();

    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    void Show(CDialog& pane);
    QWidget* Window() const { return m_host.GetSafeHwnd(); }

private:
    CDialog m_host;
};
