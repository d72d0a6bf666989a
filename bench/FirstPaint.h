// Reports how long a program took to show its first frame, for
// first_paint.sh: the time from FPE_START_NS (CLOCK_REALTIME nanoseconds,
// taken by the script just before it started the program) to the moment the
// window's first frame has been painted and handed to the display, and the
// processor time the program used until then (all its threads; steadier than
// the wall time on a busy machine). Prints both in milliseconds and ends the
// program.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

class FirstPaintReport final : public QObject {
public:
    explicit FirstPaintReport(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The children paint and the frame is flushed within the same
            // event; a zero timer fires once that is done.
            QTimer::singleShot(0, this, [] {
                auto ns = [](clockid_t clock) {
                    timespec now{};
                    clock_gettime(clock, &now);
                    return now.tv_sec * 1000000000LL + now.tv_nsec;
                };
                const long long start = qEnvironmentVariable("FPE_START_NS").toLongLong();
                std::printf("%.3f %.3f\n", static_cast<double>(ns(CLOCK_REALTIME) - start) / 1e6,
                            static_cast<double>(ns(CLOCK_PROCESS_CPUTIME_ID)) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};
