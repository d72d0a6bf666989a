#include "FixedSizeWindow.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// How long a compositor may take to answer a maximise request before the
// window takes it as refused (compositors that honour a fixed size ignore the
// request and send nothing).
constexpr int kRefusedAfterMs = 1000;

class FixedSizeKeeper final : public QObject {
public:
    FixedSizeKeeper(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
        window_->setFixedSize(size_);
        window_->installEventFilter(this);
        refused_.setSingleShot(true);
        refused_.setInterval(kRefusedAfterMs);
        connect(&refused_, &QTimer::timeout, this, [this] {
            large_ = false;
            Restore();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show &&
            handle_ != window_->windowHandle())
            Attach();  // the first show, or a native window made anew
        else if (watched == handle_ && event->type() == QEvent::WindowStateChange)
            StateApplied();
        else if (watched == window_ && event->type() == QEvent::Paint && normalAfterPaint_) {
            // The frame painted now is committed with the applied state.
            // Some compositors (weston) take a request only against a
            // committed state, so the request follows the frame.
            normalAfterPaint_ = false;
            AskForNormal();
        }
        return false;
    }

private:
    void Attach() {
        handle_ = window_->windowHandle();
        if (handle_ == nullptr)
            return;
        handle_->installEventFilter(this);
        // Emitted at once for the window's own requests (the toolkit's title
        // bar calls QWindow::setWindowStates), before the compositor answers.
        connect(handle_, &QWindow::windowStateChanged, this, &FixedSizeKeeper::StateRequested);
    }

    void StateRequested() {
        // The toolkit repeats an applied state through the same signal.
        if (!(handle_->windowStates() & Qt::WindowMaximized) || handle_->windowStates() == applied_)
            return;
        large_ = true;
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        refused_.start();
        AskForNormal();
    }

    // The platform reports the state it applied; only now is it safe to fix
    // the size again. Queued, because the size that came with the state
    // reaches the window after this report, and would undo an earlier fix.
    void StateApplied() {
        applied_ = handle_->windowStates();
        if (handle_->windowStates() & kLargeStates) {
            large_ = true;
            refused_.stop();
            normalAfterPaint_ = true;
            window_->update();
        } else if (!refused_.isActive()) {
            large_ = false;
            QMetaObject::invokeMethod(this, &FixedSizeKeeper::Restore, Qt::QueuedConnection);
        }
    }

    // Queued, so that the request leaves after the platform has finished
    // applying the current state.
    void AskForNormal() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (handle_ != nullptr)
                    handle_->setWindowStates(handle_->windowStates() & ~kLargeStates);
            },
            Qt::QueuedConnection);
    }

    void Restore() {
        if (!large_ && window_->maximumSize() != size_)
            window_->setFixedSize(size_);
    }

    QWidget* window_;
    QSize size_;
    QPointer<QWindow> handle_;
    QTimer refused_;
    Qt::WindowStates applied_ = Qt::WindowNoState;
    // A large state was asked for or applied, and the compositor has not yet
    // made the window normal again.
    bool large_ = false;
    bool normalAfterPaint_ = false;
};

}  // namespace

void KeepFixedSize(QWidget* window, QSize size) {
    new FixedSizeKeeper(window, size);
}
