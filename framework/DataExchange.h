#pragma once

#include "Text.h"

#include <QString>

#include <string>

class CDialog;
class QWidget;

// One run of a dialog's DoDataExchange. Once a control's text has not passed, its message has been
// shown and every later exchange of the run does nothing.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

    const bool m_bSaveAndValidate; // true: controls -> members

    bool Failed() const { return m_bFailed; }
    // Shows the message and stops the run.
    void Fail(const QString& message);
    // The dialog's control; a missing one is a programming error.
    QWidget* Control(int id) const;

private:
    CDialog& m_dialog;
    bool m_bFailed = false;
};

// The whole text of an edit, rich edit or static control, as it shows it.
QString ControlText(QWidget* control);

// True while the control still shows the notice that it shows only the start of the text last
// written into it (ShownQStringFromBytes): reading it back would not give that text. Once the user
// has replaced the text, notice and all, it holds a text of the user's own.
bool IsShortened(QWidget* control);
// Records what ShownQStringFromBytes gave for the control, after it was written in.
void SetShortened(QWidget* control, const ShownText& shown);

// The whole text of an edit, rich edit or static control as code page 932 bytes; writing shows
// at most kShownCharacters of it.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// The text as an unsigned decimal number (blanks around it allowed). Anything else shows a message
// and leaves `value` as it was; a number too big for the type reads as the largest value.
void DDX_Text(CDataExchange& dx, int id, unsigned& value);
// Checks the value just read; outside [min, max] it shows a message (the value stays stored).
void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned min, unsigned max);
// The 0-based index of the checked button of the radio group that begins with `firstId`, -1 when
// none is; writing checks that button alone.
void DDX_Radio(CDataExchange& dx, int firstId, int& value);
