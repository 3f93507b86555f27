#pragma once

#include <QButtonGroup>
#include <QWidget>

// Where the keyboard focus goes in the dialog layer's windows, beside Qt's own rules.

// A control that the window no longer shows (the comment area, as the window shortens) does not
// keep the focus: it goes to the first control in tab order that the window still shows.
void KeepFocusInSight(QWidget* window);

// A radio group whose first button has WS_TABSTOP is one tab stop: MakeOneTabStop makes `group`
// one, TabStopGroup gives the group of such a `control` (else null), and UpdateTabStop puts the
// stop on the focused button while the focus is inside, else on the checked one, or the first.
void MakeOneTabStop(QButtonGroup& group);
QButtonGroup* TabStopGroup(QObject* control);
void UpdateTabStop(QButtonGroup& group);
