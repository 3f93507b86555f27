#pragma once

#include "DialogUnits.h"
#include "Template.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRect>
#include <QWidget>

// The widget for each kind of template control, and where it goes.

// The widget `item` describes, inside `parent`, named for a screen reader. A radio button joins
// `radioGroup`, which a WS_GROUP control starts afresh (a new one is made when it is null).
QWidget* BuildControlWidget(const ControlTemplate& item, QWidget* parent,
                            QButtonGroup*& radioGroup);

// Whether `box` (a group box) frames `item`, in dialog units.
bool Frames(const ControlTemplate& box, const ControlTemplate& item);

// Where a one-line text's baseline lies, in pixels from the top of the client area.
int TextBaseline(const ControlTemplate& item, const DialogFont& font);

// Where the control goes in the client area, in pixels.
QRect ControlRect(const ControlTemplate& item, const DialogFont& font, const QWidget& widget);

// A one-line edit's text clears its frame and lies on `baseline` (in the edit's pixels).
void PlaceEditText(QLineEdit& edit, int baseline);
