#include "DialogUnits.h"

#include <cstring>

namespace {

// The panes' font. 6 by 13 is what this font size has always given, so the panes keep their
// proportions: 339 by 343 units are 509 by 557 pixels.
constexpr DialogFont kFonts[] = {
    {"MS Shell Dlg", 8, "Noto Sans CJK JP", 11, 6, 13},
    // The main window and the About box. 7 by 12 makes the main window's 303 by 385 units 530 by
    // 578 pixels: a pane at (10, 30) fits its width, and its height with 190 pixels more less 175
    // shows the whole pane while 175 less hides the panes' comment group.
    {"ＭＳ Ｐゴシック", 9, "Noto Sans CJK JP", 12, 7, 12},
};

// Rounds to the nearest pixel, as the units have always been mapped.
int Scale(int units, int base, int per) {
    return (units * base * 2 + per) / (per * 2);
}

} // namespace

const DialogFont& DialogFontFor(const DialogTemplate& dialogTemplate) {
    for (const DialogFont& font : kFonts)
        if (std::strcmp(font.templateFont, dialogTemplate.fontName) == 0 &&
            font.templatePointSize == dialogTemplate.fontPointSize)
            return font;
    qFatal("dialog %d: no base units for font %s %d", dialogTemplate.id, dialogTemplate.fontName,
           dialogTemplate.fontPointSize);
}

QFont QFontFor(const DialogFont& font) {
    QFont qfont(QString::fromLatin1(font.family));
    qfont.setPixelSize(font.pixelSize);
    // No kerning or ligatures for scripts that read well without them: laying out a long
    // question then takes a third of the time.
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    return qfont;
}

QRect MapDialogRect(const DialogFont& font, int x, int y, int cx, int cy) {
    // Corners are mapped, not sizes, so that controls that touch in units touch in pixels.
    const int left = Scale(x, font.baseX, 4), top = Scale(y, font.baseY, 8);
    return {left, top, Scale(x + cx, font.baseX, 4) - left, Scale(y + cy, font.baseY, 8) - top};
}
