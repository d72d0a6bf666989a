// Every text of the window, its tooltips and its menus reads against its own
// background, whatever the desktop's theme: measured on the rendered pixels,
// each text's strongest pixel against the same pixel drawn without the text.
// Run offscreen with Qt's own light colours, and under Xvfb with a dark GTK
// theme (FPE_EXPECT_DARK_THEME=1 makes sure that theme is in force).
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "ImageMeasure.h"
#include "WindowTestSupport.h"

namespace {

// WCAG 2.1: normal text 4.5:1; large text, 18.66 px bold and up, 3:1.
constexpr double kNormalText = 4.5;
constexpr double kLargeText = 3.0;

// A rectangle in logical pixels as pixels of a picture rendered at `ratio`.
QRect InPicture(const QRect& logical, qreal ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect();
}

QString Measured(const QString& what, const TextReading& reading) {
    return QString("%1: %2 on %3, %4:1")
        .arg(what, reading.ink.name(), reading.background.name(),
             QString::number(reading.ratio, 'f', 2));
}

// A window drawn as shown, and drawn again with no text in it or its widgets.
struct Pictures {
    QImage withText;
    QImage withoutText;
};

Pictures Grab(QWidget* window) {
    Pictures pictures{window->grab().toImage(), {}};
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    QList<QPalette> kept;
    for (QWidget* each : all) {
        kept.append(each->palette());
        each->setPalette(WithoutText(each->palette()));
    }
    pictures.withoutText = window->grab().toImage();
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i]->setPalette(kept[i]);
    return pictures;
}

// The text in `area`, in logical pixels of the grabbed window.
TextReading ReadText(const Pictures& pictures, const QRect& area) {
    return ReadText(pictures.withText, pictures.withoutText,
                    InPicture(area, pictures.withText.devicePixelRatio()));
}

QWidget* ShownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

}  // namespace

class WindowContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void toggleFacesStandApart();
    void toolTip();
    void menus_data();
    void menus();

private:
    // The window with a result on show: every control then holds text.
    static std::unique_ptr<TForm1> WindowWithResult() {
        auto form = ShowWindow();
        PasteFromContextMenu(form->number, "0.1");
        QTest::mouseClick(form->GOBtn, Qt::LeftButton);
        return form;
    }
};

void WindowContrastTest::initTestCase() {
    if (qEnvironmentVariableIntValue("FPE_EXPECT_DARK_THEME") == 1) {
        // The desktop's own colours, before the window sets its own.
        const QPalette theme = QGuiApplication::palette();
        QVERIFY2(
            theme.color(QPalette::Window).lightness() < 100 &&
                theme.color(QPalette::WindowText).lightness() > 155,
            qPrintable("the dark theme is not in force: " + theme.color(QPalette::Window).name()));
    }
}

void WindowContrastTest::texts_data() {
    QTest::addColumn<int>("inset");  // logical pixels of frame left out
    QTest::addColumn<double>("least");
    for (const char* label :
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"})
        QTest::newRow(label) << 0 << kNormalText;
    for (const char* box : {"bin", "sign", "exponent", "coef", "StaticText1"})
        QTest::newRow(box) << 2 << kNormalText;
    for (const char* control : {"number", "GOBtn", "singleBtn", "doubleBtn"})
        QTest::newRow(control) << 3 << kNormalText;
    // The designed red X, 24 px bold: large text. Pure red reads at no more
    // than 4:1 on any light face.
    QTest::newRow("clearBtn") << 3 << kLargeText;
}

void WindowContrastTest::texts() {
    QFETCH(int, inset);
    QFETCH(double, least);
    auto form = WindowWithResult();
    const QWidget* control = form->findChild<QWidget*>(QTest::currentDataTag());
    QVERIFY(control != nullptr);
    QVERIFY(!ControlText(control).isEmpty());
    const TextReading reading =
        ReadText(Grab(form.get()), control->geometry().adjusted(inset, inset, -inset, -inset));
    const QString report = Measured(QTest::currentDataTag(), reading);
    QVERIFY2(reading.ratio >= least, qPrintable(report));
    qInfo("%s", qPrintable(report));
}

// The down button of the format pair stands out from the up one by 3:1 (the
// text on each face is read above, with either one down).
void WindowContrastTest::toggleFacesStandApart() {
    auto form = ShowWindow();
    for (TSpeedButton* press : {form->doubleBtn, form->singleBtn}) {
        QTest::mouseClick(press, Qt::LeftButton);
        const QImage picture = Grab(form.get()).withoutText;
        const qreal ratio = picture.devicePixelRatio();
        TSpeedButton* other = press == form->singleBtn ? form->doubleBtn : form->singleBtn;
        const QColor down =
            MostCommonColour(picture, InPicture(press->geometry().adjusted(3, 3, -3, -3), ratio));
        const QColor up =
            MostCommonColour(picture, InPicture(other->geometry().adjusted(3, 3, -3, -3), ratio));
        const QString report =
            Measured(QString("%1 down: its face against the up face").arg(press->text()),
                     {down, up, ContrastRatio(down, up)});
        QVERIFY2(ContrastRatio(down, up) >= 3.0, qPrintable(report));
        qInfo("%s", qPrintable(report));
    }
}

void WindowContrastTest::toolTip() {
    auto form = WindowWithResult();
    QVERIFY(!form->bin->toolTip().isEmpty());
    QToolTip::showText(form->bin->mapToGlobal(QPoint(10, 10)), form->bin->toolTip(), form->bin);
    QTRY_VERIFY(ShownToolTip() != nullptr);
    QWidget* tip = ShownToolTip();
    const TextReading reading = ReadText(Grab(tip), tip->rect());
    const QString report = Measured("tooltip", reading);
    QVERIFY2(reading.ratio >= kNormalText, qPrintable(report));
    qInfo("%s", qPrintable(report));
    QToolTip::hideText();
}

void WindowContrastTest::menus_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("result box") << "result box";
    QTest::newRow("Copy as") << "Copy as";
    QTest::newRow("entry") << "entry";
}

// Every entry of the menu, enabled or not, and the entry under the mouse.
void WindowContrastTest::menus() {
    QFETCH(QString, which);
    auto form = WindowWithResult();
    std::unique_ptr<QMenu> owned(which == "entry" ? form->number->createStandardContextMenu()
                                                  : form->bin->createStandardContextMenu());
    QMenu* menu = owned.get();
    if (which == "Copy as") {
        for (QAction* action : owned->actions())
            if (action->menu() != nullptr)
                menu = action->menu();
        QVERIFY(menu != owned.get());
    }
    menu->popup(form->mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));

    auto read = [&](QAction* action, const QString& how) {
        const TextReading reading = ReadText(Grab(menu), menu->actionGeometry(action));
        const QString report = Measured(which + " / " + action->text() + how, reading);
        QVERIFY2(reading.ratio >= kNormalText, qPrintable(report));
        qInfo("%s", qPrintable(report));
    };
    QAction* hovered = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (hovered == nullptr && action->isEnabled())
            hovered = action;
        read(action, action->isEnabled() ? "" : " (disabled)");
    }
    QVERIFY(hovered != nullptr);
    menu->setActiveAction(hovered);
    read(hovered, " (under the mouse)");
    menu->close();
}

QTEST_MAIN(WindowContrastTest)
#include "window_contrast_test.moc"
