#pragma once

#include "ModalServices.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Stands in for every message box, file dialog and modal dialog while it lives: it records what
// was shown and answers as the test told it. Like the real thing it takes the focus while it is
// up (a window of its own becomes the active one), so the focus changes a user would see happen.
class ScriptedModal final : public ModalServices {
public:
    ScriptedModal();
    ~ScriptedModal() override;

    ScriptedModal(const ScriptedModal&) = delete;
    ScriptedModal& operator=(const ScriptedModal&) = delete;

    struct Message {
        QString text;
        QString caption;
    };
    std::vector<Message> messages;
    std::vector<Message> questions; // the yes/no questions asked
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<int> dialogs; // template ids of the modal dialogs run

    std::vector<QString> MessageTexts() const;

    // Runs while each message box is up, to see what the window shows behind it.
    std::function<void()> whileMessage;

    // The answer to the next yes/no question. Unscripted: the default, "いいえ".
    void AnswerQuestion(bool yes) { m_answers.push_back(yes); }
    // The answer of the next file dialog: a path, or nothing for Cancel. Unscripted: Cancel.
    void AnswerFileDialog(const std::optional<QString>& path) {
        m_files.push_back(path.value_or(QString()));
    }
    // What the user does in the next modal dialog, shown and active while `act` runs; DoModal
    // gives what the dialog was ended with. Unscripted: nothing, and the result is 0.
    void AnswerDialog(std::function<void(CDialog&)> act) { m_acts.push_back(std::move(act)); }

private:
    void ShowMessage(QWidget* owner, const QString& text, const QString& caption) override;
    bool ShowQuestion(QWidget* owner, const QString& text, const QString& caption) override;
    std::optional<QString> ShowFileDialog(QWidget* owner,
                                          const FileDialogRequest& request) override;
    int ShowDialog(CDialog& dialog) override;

    ModalServices* m_previous;
    std::deque<bool> m_answers;
    std::deque<QString> m_files; // a null string for Cancel
    std::deque<std::function<void(CDialog&)>> m_acts;
};
