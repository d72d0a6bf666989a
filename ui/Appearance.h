// The window's look on every desktop theme and scale.
#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

// The light colours the window is designed in, for every colour group: black
// text on the light grey button face, white edit boxes, pale yellow tooltips.
// Desktop themes, dark ones included, do not change them, so every text keeps
// the contrast it was designed with. Text on a selection, and text of a
// disabled menu entry, read at 4.5:1 or more too.
QPalette DesignedPalette();

// A point-sized font as large, in the window's own pixels, as it is on a
// 96 dpi desktop: the window's layout and fonts are in pixels, so text in
// points would otherwise grow or shrink against them wherever the logical
// resolution is not 96 dpi (a rounded scale factor, or scaling turned off).
// A pixel-sized font is returned as it is.
QFont AtDesignedResolution(QFont font, qreal logicalDpi);

// Gives `window` the designed palette, and the tooltips and menus of the
// application (which are windows of their own, outside the window's palette)
// the designed palette and fonts that keep their proportion to the window's
// text. The application-wide part is done once.
void UseDesignedLook(QWidget* window);
