/*
 * Helpers that let GUI tests put windows on screen, read back what the controls hold and save a
 * picture of them. ShowActive is the shared way to bring a window up: TestHost uses it for its own
 * window, and a window that does not become active is recorded as a test failure.
 */
#include "GuiTest.h"

#include "Cp932.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr DialogTemplate kHostTemplate = {
    9000, WS_POPUP | WS_CAPTION | WS_VISIBLE, 360, 370, "test host", "MS Shell Dlg", 8, {},
};

} // namespace

std::optional<QString> PictureArguments(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return std::nullopt;
    }
    // A variable that is set but empty counts as unset here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return QString::fromLocal8Bit(argv[1]);
}

int SavePicture(QWidget* window, const QString& path) {
    // Layout and repaint work may still be queued; grabbing first could save an outdated picture.
    QApplication::processEvents();
    return window->grab().save(path) ? 0 : 1;
}

void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // The wait gives up after Qt's default timeout; EXPECT records that and lets the caller go on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

QString Shown(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    // A null control ends here too, since every qobject_cast of null gives null.
    ADD_FAILURE() << "no text to read from control";
    return {};
}

std::vector<std::pair<int, int>> UnderlinedRuns(QWidget* richEdit) {
    std::vector<std::pair<int, int>> runs;
    const QTextDocument* document = qobject_cast<QTextEdit*>(richEdit)->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().fontUnderline())
                continue;
            const int first = fragment.position(), end = first + fragment.length();
            // Qt starts a new fragment wherever the format changes, so one underlined stretch can
            // arrive in pieces: fragments at 3 (length 2) and 5 (length 4) become (3, 9), not (3,
            // 5) and (5, 9). A paragraph break takes up a position of its own, so runs in
            // neighbouring paragraphs stay apart.
            if (!runs.empty() && runs.back().second == first)
                runs.back().second = end;
            else
                runs.emplace_back(first, end);
        }
    }
    return runs;
}

std::string Sjis(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out;
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is encoded, or reported, once.
    for (const char32_t cp : text.toUcs4())
        EXPECT_TRUE(cp932::Encode(cp, out))
            << "no code page 932 form for U+" << std::hex << static_cast<unsigned>(cp);
    return out;
}

TestHost::TestHost() : m_host(kHostTemplate) {
    AfxSetMainWnd(&m_host);
    m_host.Create(kHostTemplate.id);
    ShowActive(*m_host.GetSafeHwnd());
}

TestHost::~TestHost() {
    // Runs before m_host is destroyed, so the registered pointer does not outlive its window. It
    // clears the registration and restores no earlier one.
    AfxSetMainWnd(nullptr);
}

void TestHost::Show(CDialog& pane) {
    pane.Create(pane.GetTemplateId());
    // SWP_NOSIZE makes the two zeros for the size ignored.
    pane.SetWindowPos(wndTop, 10, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}
