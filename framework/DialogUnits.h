#pragma once

#include "Template.h"

#include <QFont>
#include <QRect>

// Dialog units -> pixels. Base units are fixed per template font, not measured, so a layout comes
// out the same under every locale, theme and installed font set; the font drawn is a Japanese one
// that Debian ships in place of the template's.
struct DialogFont {
    const char* templateFont;
    int templatePointSize;
    const char* family; // drawn in its place
    int pixelSize;
    int baseX, baseY; // pixels per 4 horizontal and per 8 vertical dialog units
};

// The entry for the template's font; a template whose font has none is a programming error.
const DialogFont& DialogFontFor(const DialogTemplate& dialogTemplate);

QFont QFontFor(const DialogFont& font);
QRect MapDialogRect(const DialogFont& font, int x, int y, int cx, int cy);
