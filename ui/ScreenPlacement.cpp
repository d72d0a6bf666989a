#include "ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

// One axis: the start of a span of `length` that would start at `start`, kept
// within [low, high). A span longer than the range starts at `low`.
int Fitted(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

QList<ScreenArea> DesktopScreens() {
    QList<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

// Moves the window, frame included, to where it fits; once more when the
// desktop has told the frame's size.
class DesignedPlacement final : public QObject {
public:
    DesignedPlacement(QWidget* window, QPoint designed)
        : QObject(window), window_(window), designed_(designed) {
        Place(window_->frameGeometry().size());
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || !window_->isVisible())
            return false;
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize &&
            event->type() != QEvent::Show)
            return false;
        const QRect frame = window_->frameGeometry();
        if (frame.size() == window_->size())
            return false;  // no frame known yet
        // The frame is known: the one chance to count it. Only where the
        // window still stands where it was placed (by its frame, or for a
        // moment by its client area while the platform adds the frame), so
        // that a window manager's own placement is left alone.
        window_->removeEventFilter(this);
        if (frame.topLeft() == placed_ || window_->geometry().topLeft() == placed_)
            Place(frame.size());
        deleteLater();
        return false;
    }

private:
    void Place(QSize frameSize) {
        // At a fractional scale the frame's device size rounds up: fit the
        // logical size that covers every device pixel of it.
        const qreal ratio = window_->devicePixelRatioF();
        const QSize covering(int(std::ceil(std::round(frameSize.width() * ratio) / ratio)),
                             int(std::ceil(std::round(frameSize.height() * ratio) / ratio)));
        placed_ = FittedPosition(designed_, covering, DesktopScreens());
        window_->move(placed_);
    }

    QWidget* window_;
    QPoint designed_;
    QPoint placed_;
};

}  // namespace

QPoint FittedPosition(QPoint designed, QSize frameSize, const QList<ScreenArea>& screens) {
    if (screens.isEmpty())
        return designed;
    const QRect frame(designed, frameSize);
    const ScreenArea* home = &screens.front();
    qint64 mostOverlap = 0;
    for (const ScreenArea& screen : screens) {
        const qint64 overlap = OverlapArea(frame, screen.geometry);
        if (overlap > mostOverlap) {
            mostOverlap = overlap;
            home = &screen;
        }
    }
    const QRect& area = home->available;
    return {Fitted(designed.x(), frameSize.width(), area.left(), area.left() + area.width()),
            Fitted(designed.y(), frameSize.height(), area.top(), area.top() + area.height())};
}

void PlaceAtDesignedPosition(QWidget* window, QPoint designed) {
    new DesignedPlacement(window, designed);
}
