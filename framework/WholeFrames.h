#pragma once

class QWidget;

// Keeps the frame of a scrolling box whole on screens of a fractional device pixel ratio (1.5,
// say): there a box's lines can fall on device pixels outside the box or under its scroll bar and
// viewport, so its frame is drawn on the first and the last device pixels inside the box instead.
// Elsewhere the frame is drawn as the style draws it.
void KeepFrameWhole(QWidget& box);
