// The window as a client of a real Wayland compositor. The title bar that Qt
// draws there offers maximise, and compositors may ask for full screen; none
// of these requests may end the program or change its fixed size.
#include <QDebug>
#include <QGuiApplication>
#include <QList>
#include <QTest>
#include <QWindow>

#include "WindowTestSupport.h"

namespace {

// The states the platform reports as applied to a window, in order.
class AppliedStates : public QObject {
public:
    explicit AppliedStates(QWindow* window) { window->installEventFilter(this); }
    QList<Qt::WindowStates> states;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange)
            states.append(static_cast<QWindow*>(watched)->windowStates());
        return false;
    }
};

}  // namespace

class WindowWaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stateRequestsKeepTheFixedSize_data();
    void stateRequestsKeepTheFixedSize();
};

void WindowWaylandTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
}

void WindowWaylandTest::stateRequestsKeepTheFixedSize_data() {
    QTest::addColumn<int>("states");
    QTest::newRow("maximise") << int(Qt::WindowMaximized);
    QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    QTest::newRow("both") << int(Qt::WindowMaximized | Qt::WindowFullScreen);
}

void WindowWaylandTest::stateRequestsKeepTheFixedSize() {
    QFETCH(int, states);
    // Wayland has no activation that a client can wait for, only exposure.
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    AppliedStates applied(form.windowHandle());

    // The title bar's maximise button makes exactly this call.
    form.windowHandle()->setWindowStates(Qt::WindowStates(states));
    // The compositor applies the state, and the window returns to normal.
    QTRY_VERIFY(applied.states.contains(Qt::WindowStates(states)));
    QTRY_VERIFY2(applied.states.last() == Qt::WindowNoState,
                 qPrintable(QDebug::toString(applied.states)));
    QTRY_COMPARE(form.maximumSize(), QSize(901, 390));
    QTRY_COMPARE(form.size(), QSize(901, 390));
    QCOMPARE(form.windowHandle()->size(), QSize(901, 390));
    QVERIFY(form.isVisible());

    // It still converts. (A headless compositor has no keyboard, and Qt's
    // input method support needs one, so the text is set, not typed.)
    form.number->setText("0.1");
    QTest::mouseClick(form.GOBtn, Qt::LeftButton);
    QCOMPARE(form.bin->text(), QString("00111101110011001100110011001101"));
}

QTEST_MAIN(WindowWaylandTest)
#include "window_wayland_test.moc"
