#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CDialog;
class QWidget;

struct FileDialogRequest {
    enum class Mode {
        Open,
        Save
    }; // Open takes only existing files; Save asks before replacing one
    Mode mode;
    QString title;
    QStringList filters; // "CSV(*.csv)" style; the first is selected
};

// Everything that runs modally goes through here: message boxes, file dialogs and modal dialogs.
// The program uses the Qt implementation; tests put a scripted one in its place.
class ModalServices {
public:
    virtual ~ModalServices() = default;

    // One OK button; the text is shown as plain text.
    void MessageBox(QWidget* owner, const QString& text, const QString& caption);
    // A question with "はい" and "いいえ", "いいえ" the default (Enter, Esc and the close box give
    // it); true for "はい". Plain text, as a message box.
    bool AskYesNo(QWidget* owner, const QString& text, const QString& caption);
    // The chosen path, or nothing when the user cancelled.
    std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request);
    // Runs the dialog's window, already built and initialised, until it ends; gives its result.
    int RunModal(CDialog& dialog);

    // True while one of the above is up. A control that then loses the focus because its window is
    // no longer the active one has not been left by the user.
    static bool IsShowing() { return s_depth > 0; }

private:
    virtual void ShowMessage(QWidget* owner, const QString& text, const QString& caption) = 0;
    virtual bool ShowQuestion(QWidget* owner, const QString& text, const QString& caption) = 0;
    virtual std::optional<QString> ShowFileDialog(QWidget* owner,
                                                  const FileDialogRequest& request) = 0;
    virtual int ShowDialog(CDialog& dialog) = 0;

    class Showing;
    static inline int s_depth = 0;
};

// The services in use: the Qt ones unless SetModalServices put others in their place.
ModalServices& GetModalServices();
// Puts `services` in place (null: the Qt ones again) and gives back the ones it replaces.
ModalServices* SetModalServices(ModalServices* services);

// A message box owned by the application's main window, captioned with the application's name.
void AfxMessageBox(const QString& text);
