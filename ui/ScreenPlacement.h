// Where a top-level window opens: at its designed position where it fits.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// One screen of the desktop: all of it, and the part that windows may cover
// (without panels and docks).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The top-left corner of a window frame of `frameSize` that is designed to
// open with its top-left corner at `designed`. The frame belongs on the one
// screen that holds most of it at the designed position (the first screen,
// the primary, when it is on none). It stays at `designed` when it fits that
// screen's available area; otherwise it moves just enough to fit, and a frame
// larger than the area keeps its top-left corner (the title bar) inside.
QPoint FittedPosition(QPoint designed, QSize frameSize, const QList<ScreenArea>& screens);

// Opens `window` at `designed`, moved as FittedPosition says for the screens
// of the desktop. Its frame is counted as soon as the desktop tells its size
// (on X11 only once the window is shown): should the frame then not fit, the
// window moves once more. A window manager that places the window itself, or
// a user who moves it, has the last word.
void PlaceAtDesignedPosition(QWidget* window, QPoint designed);
