#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

// The program's pictures and strings, known by number. Pictures are compiled into the program as
// Qt resources, :/res/icon/ID.ico and :/res/bitmap/ID.bmp, each with ID@1.5x.png and ID@2x.png
// beside it for sharper screens; strings are res/'s string table. Each gives a null or empty
// result when the program has no such resource.

// Every size of the icon: Qt draws the one that suits the screen.
QIcon LoadIcon(int id);
// The bitmap for the screens of the program (their highest device pixel ratio), or for `ratio`.
// Its device pixel ratio is the one it was drawn for, so its size in pixels is always the 1x one.
QPixmap LoadBitmap(int id);
QPixmap LoadBitmap(int id, qreal ratio);
QString LoadString(int id);

// The standard icon size.
inline constexpr QSize kIconSize{32, 32};

// Where an icon's top left corner goes to centre it in an area, as a minimised window draws its
// icon: (area - icon + 1) / 2 each way, truncated toward zero, so it may lie outside the area.
QPoint IconOrigin(QSize area, QSize icon);
