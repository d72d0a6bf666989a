// Where the window opens: at its designed position where the whole window,
// frame included, fits the screen; otherwise moved just enough, and never
// across two screens. Runs offscreen on a desktop of two screens side by side
// (a 1280 x 800 laptop left of a 1920 x 1080 monitor), whose windows have a
// frame of 2 pixels.
#include <QScreen>
#include <QTest>

#include "ScreenPlacement.h"
#include "WindowTestSupport.h"

Q_DECLARE_METATYPE(QList<ScreenArea>)

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fittedPosition_data();
    void fittedPosition();
    void opensWhollyOnOneScreen();
};

void WindowPlacementTest::fittedPosition_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<QPoint>("expected");

    const QPoint designed(588, 120);
    auto one = [](QRect geometry, QRect available = {}) {
        return QList<ScreenArea>{{geometry, available.isNull() ? geometry : available}};
    };
    const QSize bare(901, 390), framed(911, 420);
    // clang-format off
    QTest::newRow("fits 1920 x 1080") << framed << one({0, 0, 1920, 1080}) << designed;
    QTest::newRow("fits exactly") << framed << one({0, 0, 588 + 911, 120 + 420}) << designed;
    QTest::newRow("1280 x 800") << bare << one({0, 0, 1280, 800}) << QPoint(379, 120);
    QTest::newRow("1366 x 768") << bare << one({0, 0, 1366, 768}) << QPoint(465, 120);
    QTest::newRow("the frame counts") << framed << one({0, 0, 1366, 768}) << QPoint(455, 120);
    QTest::newRow("2560 x 1600 at 200 %") << bare << one({0, 0, 1280, 800}) << QPoint(379, 120);
    QTest::newRow("a dock at the right") << framed << one({0, 0, 1440, 900}, {0, 0, 1380, 900})
                                         << QPoint(469, 120);
    QTest::newRow("a panel at the top") << framed << one({0, 0, 1920, 1080}, {0, 150, 1920, 930})
                                        << QPoint(588, 150);
    QTest::newRow("too low") << framed << one({0, 0, 1024, 500}) << QPoint(113, 80);
    QTest::newRow("larger than the screen") << QSize(1802, 780) << one({0, 0, 1280, 720})
                                            << QPoint(0, 0);
    QTest::newRow("screen left of the origin") << framed << one({-1280, 0, 1280, 1024})
                                               << QPoint(-911, 120);
    QTest::newRow("on no screen: the primary") << framed << one({2000, 0, 1280, 1024})
                                               << QPoint(2000, 120);
    QTest::newRow("two screens: stays on the one it is mostly on")
        << framed << QList<ScreenArea>{{{0, 0, 1280, 800}, {0, 0, 1280, 800}},
                                       {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}}}
        << QPoint(369, 120);
    QTest::newRow("two screens: mostly on the second")
        << framed << QList<ScreenArea>{{{1200, 0, 1920, 1080}, {1200, 0, 1920, 1080}},
                                       {{0, 0, 1200, 768}, {0, 0, 1200, 768}}}
        << QPoint(289, 120);
    QTest::newRow("two screens, fits the first") << framed
        << QList<ScreenArea>{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
                             {{1920, 0, 1280, 800}, {1920, 0, 1280, 800}}}
        << designed;
    // clang-format on
}

void WindowPlacementTest::fittedPosition() {
    QFETCH(QSize, frame);
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(FittedPosition(QPoint(588, 120), frame, screens), expected);
}

// The real window on the two-screen desktop: at 588, 120 it would reach past
// the laptop's right edge onto the monitor; it opens wholly on the laptop,
// its frame too, at the same height.
void WindowPlacementTest::opensWhollyOnOneScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    const QRect laptop = screens.at(0)->availableGeometry();
    QCOMPARE(laptop, QRect(0, 0, 1280, 800));

    auto form = ShowWindow();
    QTRY_VERIFY(form->frameGeometry().size() != form->size());  // the frame is known
    const QRect frame = form->frameGeometry();
    QTRY_VERIFY2(laptop.contains(form->frameGeometry()),
                 qPrintable(QString("frame at %1, %2, %3 x %4")
                                .arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(frame.width())
                                .arg(frame.height())));
    QCOMPARE(form->frameGeometry().right(), laptop.right());  // moved just enough
    QCOMPARE(form->frameGeometry().top(), 120);
    QCOMPARE(form->size(), QSize(901, 390));
}

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
