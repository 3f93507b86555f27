/*
 * Puts itself in place of the current modal services and plays each modal from queues, so nothing
 * waits for a user. A call records its request, takes the activation, uses up the front entry of
 * the matching queue and gives the activation back. Answers must therefore be queued before the
 * modal opens, in the order of opening. Instances can nest if they are destroyed in reverse order,
 * as each puts back the services it found.
 */
#include "ScriptedModal.h"

#include "Dialog.h"
#include "GuiTest.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace {

// A window of its own comes up and takes the activation, as a box does, and goes again.
class FocusThief {
public:
    FocusThief() : m_before(QApplication::activeWindow()) {
        m_window.resize(80, 40);
        ShowActive(m_window);
    }
    ~FocusThief() {
        m_window.hide();
        // The QPointer is null if that window was deleted meanwhile, or if none was active.
        if (m_before)
            ShowActive(*m_before);
    }

    FocusThief(const FocusThief&) = delete;
    FocusThief& operator=(const FocusThief&) = delete;

private:
    QPointer<QWidget> m_before;
    QWidget m_window;
};

} // namespace

ScriptedModal::ScriptedModal() : m_previous(SetModalServices(this)) {}

ScriptedModal::~ScriptedModal() {
    SetModalServices(m_previous);
}

std::vector<QString> ScriptedModal::MessageTexts() const {
    std::vector<QString> texts;
    for (const Message& message : messages)
        texts.push_back(message.text);
    return texts;
}

void ScriptedModal::ShowMessage(QWidget*, const QString& text, const QString& caption) {
    FocusThief box;
    messages.push_back({text, caption});
    // The message is already recorded and the box still active, so the callback can inspect both.
    if (whileMessage)
        whileMessage();
}

bool ScriptedModal::ShowQuestion(QWidget*, const QString& text, const QString& caption) {
    FocusThief box;
    questions.push_back({text, caption});
    if (m_answers.empty())
        return false;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedModal::ShowFileDialog(QWidget*, const FileDialogRequest& request) {
    FocusThief dialog;
    fileDialogs.push_back(request);
    if (m_files.empty())
        return std::nullopt;
    const QString answer = m_files.front();
    m_files.pop_front();
    // Only a null string means Cancel; an empty but non-null path is returned as an answer.
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

int ScriptedModal::ShowDialog(CDialog& dialog) {
    dialogs.push_back(dialog.GetTemplateId());
    QPointer<QWidget> before = QApplication::activeWindow();
    QPointer<QWidget> window = dialog.GetSafeHwnd();
    // The dialog's own window takes the activation, so no FocusThief is needed.
    ShowActive(*window);
    if (!m_acts.empty()) {
        std::function<void(CDialog&)> act = std::move(m_acts.front());
        // Removed before it runs, so a dialog opened from inside the act takes the next entry.
        m_acts.pop_front();
        act(dialog);
    }
    // The act may destroy the window; the QPointer is then null and the result is -1.
    const int result = window ? static_cast<QDialog*>(window.data())->result() : -1;
    if (window)
        window->hide();
    if (before)
        ShowActive(*before);
    return result;
}
