// The real window on an X11 desktop at a given scale: run under Xvfb by
// desktop/scaling_check.py, which sets Xft.dpi and the user's own QT_*
// settings, and tells the scale the window must take in FPE_EXPECTED_SCALE.
// Sizes are read from the X server itself (xwininfo). The proportion of the
// tooltip and menu text to the window's is printed as MEASURE lines, which the
// script compares with the run at 96 dpi.
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <memory>

#include "ImageMeasure.h"
#include "WindowTestSupport.h"

namespace {

// A window's place and size in device pixels, as the X server has it.
QRect XGeometry(const QString& which) {
    QProcess xwininfo;
    xwininfo.start("xwininfo", which.split(' '));
    if (!xwininfo.waitForFinished(10000))
        return {};
    const QString out = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    auto field = [&out](const char* name) {
        const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(name));
        return pattern.match(out).captured(1).toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

QRect XGeometry(const QWidget* window) {
    return XGeometry("-id " + QString::number(window->winId()));
}

QWidget* ShownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Where a text drawn as `control` draws it would leave ink, in device pixels
// of the control, wherever that is: drawn on a canvas with room all round.
QRect TextInk(const QWidget* control, const QString& text, Qt::Alignment alignment, qreal ratio) {
    const int room = 40;
    QImage canvas(((control->size() + QSize(2 * room, 2 * room)) * ratio), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(control->font());
        painter.setPen(Qt::black);
        const QRect box = control->contentsRect();
        painter.drawText(box.translated(room, room), int(alignment), text);
    }
    const QRect ink = InkBounds(canvas, Qt::white);
    return ink.translated(-qRound(room * ratio), -qRound(room * ratio));
}

}  // namespace

class WindowScalingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowTakesTheScale();
    void textIsDrawnAtTheScale();
    void noTextIsClipped_data();
    void noTextIsClipped();
    void popupsKeepTheirProportion();

private:
    qreal scale_ = 1;
};

void WindowScalingTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    bool ok = false;
    scale_ = qEnvironmentVariable("FPE_EXPECTED_SCALE").toDouble(&ok);
    QVERIFY2(ok, "FPE_EXPECTED_SCALE is not set");
}

// The device size is the designed 901 x 390 times the scale, and the whole
// window, on the screen.
void WindowScalingTest::windowTakesTheScale() {
    auto form = ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->windowHandle()->devicePixelRatio(), scale_);
    QCOMPARE(form->size(), QSize(901, 390));
    const QRect device = XGeometry(form.get());
    const QString what = QString("%1 x %2 at %3, %4")
                             .arg(device.width())
                             .arg(device.height())
                             .arg(device.x())
                             .arg(device.y());
    QVERIFY2(qAbs(device.width() - 901 * scale_) <= 1, qPrintable(what));
    QVERIFY2(qAbs(device.height() - 390 * scale_) <= 1, qPrintable(what));
    const QRect root = XGeometry(QString("-root"));
    QVERIFY2(root.contains(device), qPrintable(what));
    qInfo("window: %s device pixels", qPrintable(what));
}

// Drawn at the device's resolution (sharp), not enlarged from the designed size.
void WindowScalingTest::textIsDrawnAtTheScale() {
    auto form = ShowWindow();
    const QImage picture = form->grab().toImage();
    QCOMPARE(picture.devicePixelRatio(), scale_);
    QVERIFY(qAbs(picture.width() - 901 * scale_) <= 1);
    QVERIFY(qAbs(picture.height() - 390 * scale_) <= 1);
}

void WindowScalingTest::noTextIsClipped_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("single") << "single";
    QTest::newRow("double") << "double";
}

// Every label and result box holds all the ink of its text, in device pixels,
// with the longest results and explanation texts shown.
void WindowScalingTest::noTextIsClipped() {
    QFETCH(QString, format);
    auto form = ShowWindow();
    if (format == "double")
        QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
    PasteFromContextMenu(form->number, "-0.1");
    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QRect ink = TextInk(label, label->text(), label->alignment(), scale_);
        const QRect room(QPoint(0, 0), label->size() * scale_);
        QVERIFY2(room.contains(ink), qPrintable(QString("%1 (%2): ink %3..%4 x %5..%6 in %7 x %8")
                                                    .arg(label->objectName(), label->text())
                                                    .arg(ink.left())
                                                    .arg(ink.right())
                                                    .arg(ink.top())
                                                    .arg(ink.bottom())
                                                    .arg(room.width())
                                                    .arg(room.height())));
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QRect ink = TextInk(button, button->text(), Qt::AlignCenter, scale_);
        const QRect room = QRect(QPoint(0, 0), button->size() * scale_).adjusted(1, 1, -1, -1);
        QVERIFY2(room.contains(ink), qPrintable(button->objectName()));
    }
}

// The tooltip and the context menu against the window, in device pixels: the
// script checks that the proportion is the one of the run at 96 dpi.
void WindowScalingTest::popupsKeepTheirProportion() {
    auto form = ShowWindow();
    const QRect window = XGeometry(form.get());

    // Shown for no widget, so that where the pointer is does not hide it.
    QToolTip::showText(form->singleBtn->mapToGlobal(QPoint(5, 5)), form->singleBtn->toolTip(),
                       nullptr, QRect(), 60000);
    QTRY_VERIFY(ShownToolTip() != nullptr);
    QWidget* tip = ShownToolTip();
    // The tooltip window is made and mapped without the X server ever being
    // asked about it here: its size is Qt's, in device pixels.
    const QSize tipDevice = tip->size() * tip->devicePixelRatioF();
    QToolTip::hideText();

    const std::unique_ptr<QMenu> menu(form->bin->createStandardContextMenu());
    menu->popup(form->mapToGlobal(QPoint(100, 100)));
    QRect menuDevice;
    QTRY_VERIFY((menuDevice = XGeometry(menu.get())).width() > 0);
    menu->close();

    QVERIFY(!tipDevice.isEmpty() && !menuDevice.isEmpty());
    qInfo("tooltip %d x %d, menu %d x %d, window %d x %d device pixels", tipDevice.width(),
          tipDevice.height(), menuDevice.width(), menuDevice.height(), window.width(),
          window.height());
    qInfo("MEASURE tooltip=%.4f", double(tipDevice.width()) / window.width());
    qInfo("MEASURE menu=%.4f", double(menuDevice.height()) / window.height());
}

QTEST_MAIN(WindowScalingTest)
#include "window_scaling_test.moc"
