#pragma once

#include <QString>

// The texts the dialog layer shows of its own accord, whatever program it serves: data exchange's
// messages, the window menu, the question box's buttons, the file dialog's types and the notice
// in front of a shortened text. "%1" and "%2" are filled in where they are shown.
enum class LayerText {
    NotANumber,       // data exchange: a number field holds no number
    NumberOutOfRange, // data exchange: a number outside %1 to %2
    MenuMove,         // the window menu
    MenuClose,
    Yes, // the question box
    No,
    FolderType, // the file dialog's type column
    FileType,   // a file whose name has no suffix
    FileOfType, // after the suffix, upper-cased
    ShortenedNotice,
};

QString LoadLayerText(LayerText text);
