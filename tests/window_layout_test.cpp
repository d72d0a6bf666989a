// The main window as it opens: frame, controls, fonts, focus and the behaviour
// of each kind of control. Expected values are written out here, not read
// back from the window's own layout table.
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

#include "WindowTestSupport.h"

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void explanationLabelsFollowTheirText();
    void labelsFollowTextSetThroughQLabel();
    void frame();
    void fontsResolveToMetricCompatibleFamilies();
    void focusStartsInTheEmptyEntry();
    void tabMovesOnlyBetweenEntryAndGo();
    void entryHoldsAtMost32Characters();
    void speedButtonsToggleAsAPair();
    void goButtonKeys();
    void icon();
    void applicationTitle_data();
    void applicationTitle();
};

namespace {
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
}  // namespace

void WindowLayoutTest::controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("autoSized");  // a label sized by its text: width within 1 px
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");

    const QString arial = "Arial", courier = "Courier New";
    // clang-format off
    QTest::newRow("Label1") << "TLabel" << QRect(16, 64, 216, 17) << true << "enter floating point number, press" << arial << 15 << false << kBlack;
    QTest::newRow("singleBtn") << "TSpeedButton" << QRect(776, 88, 57, 30) << false << "single" << arial << 15 << false << kBlack;
    QTest::newRow("doubleBtn") << "TSpeedButton" << QRect(832, 88, 57, 30) << false << "double" << arial << 15 << false << kBlack;
    QTest::newRow("Label3") << "TLabel" << QRect(16, 128, 39, 17) << true << "binary" << arial << 15 << false << kBlack;
    QTest::newRow("clearBtn") << "TSpeedButton" << QRect(736, 120, 23, 22) << false << "X" << arial << 24 << true << kRed;
    QTest::newRow("Label2") << "TLabel" << QRect(16, 16, 164, 17) << true << "IEEE floating point format" << arial << 15 << false << kNavy;
    QTest::newRow("Label4") << "TLabel" << QRect(16, 208, 27, 17) << true << "sign" << arial << 15 << false << kBlack;
    QTest::newRow("Label5") << "TLabel" << QRect(56, 208, 59, 17) << true << "exponent" << arial << 15 << false << kBlack;
    QTest::newRow("Label6") << "TLabel" << QRect(56, 272, 66, 17) << true << "coefficient" << arial << 15 << false << kBlack;
    QTest::newRow("Label9") << "TLabel" << QRect(16, 344, 825, 32) << false << "value = (-1)^S*(1.M)*2^(E-127)" << courier << 32 << true << kBlack;
    QTest::newRow("number") << "TEdit" << QRect(16, 88, 745, 30) << false << "" << arial << 19 << true << kBlack;
    QTest::newRow("bin") << "TStaticText" << QRect(16, 152, 873, 30) << false << "" << courier << 21 << true << kBlack;
    QTest::newRow("GOBtn") << "TButton" << QRect(240, 56, 49, 25) << false << "GO" << arial << 21 << true << kBlack;
    QTest::newRow("exponent") << "TStaticText" << QRect(56, 232, 165, 30) << false << "" << courier << 21 << true << kBlack;
    QTest::newRow("sign") << "TStaticText" << QRect(24, 232, 15, 30) << false << "" << courier << 21 << true << kBlack;
    QTest::newRow("StaticText1") << "TStaticText" << QRect(16, 296, 30, 30) << false << "1." << courier << 21 << true << kBlack;
    QTest::newRow("coef") << "TStaticText" << QRect(56, 296, 780, 30) << false << "" << courier << 21 << true << kBlack;
    // clang-format on
}

void WindowLayoutTest::controls() {
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, autoSized);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);

    TForm1 form;
    const auto* control = form.findChild<QWidget*>(QTest::currentDataTag());
    QVERIFY(control != nullptr);
    QCOMPARE(QString(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (autoSized) {
        // Hinted metrics of the metric-compatible fonts may differ by a pixel.
        QVERIFY2(qAbs(control->width() - geometry.width()) <= 1,
                 qPrintable(QString::number(control->width())));
    } else {
        QCOMPARE(control->width(), geometry.width());
    }
    QCOMPARE(control->height(), geometry.height());
    QCOMPARE(ControlText(control), text);
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pixelSize(), pixelSize);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->palette().color(control->foregroundRole()), colour);
    if (kind == "TStaticText") {
        const auto* box = static_cast<const QLabel*>(control);
        QCOMPARE(box->frameShadow(), QFrame::Sunken);
        QVERIFY(box->alignment() & Qt::AlignLeft);
        QVERIFY(box->alignment() & Qt::AlignTop);
    }
}

void WindowLayoutTest::explanationLabelsFollowTheirText() {
    TForm1 form;
    for (const char* name : {"Label7", "Label8"}) {
        const auto* label = form.findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        const QFontMetrics metrics(label->font());
        QCOMPARE(label->width(), metrics.horizontalAdvance(label->text()));
        QCOMPARE(label->height(), 17);
    }
    QCOMPARE(form.findChild<QLabel*>("Label7")->pos(), QPoint(136, 208));
    QCOMPARE(form.findChild<QLabel*>("Label8")->pos(), QPoint(152, 272));
}

// QLabel::setText and setNum are not virtual; a label sized by its text
// follows them all the same, shown or hidden at the time.
void WindowLayoutTest::labelsFollowTextSetThroughQLabel() {
    const QString longText = "a much longer text than before";
    {
        auto form = ShowWindow();
        QLabel* label = form->Label7;
        const QFontMetrics metrics(label->font());
        label->QLabel::setText(longText);
        QTRY_COMPARE(label->width(), metrics.horizontalAdvance(longText));
        label->setNum(7);
        QTRY_COMPARE(label->width(), metrics.horizontalAdvance("7"));
        form->Label9->QLabel::setText("x");
        QTest::qWait(20);
        QCOMPARE(form->Label9->width(), 825);  // a fixed box keeps its size
    }
    TForm1 hidden;
    QLabel* label = hidden.Label8;
    label->QLabel::setText(longText);
    hidden.show();
    QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance(longText));
}

void WindowLayoutTest::frame() {
    auto form = ShowWindow();
    QCOMPARE(form->objectName(), QString("Form1"));
    QCOMPARE(form->windowTitle(), QString("INTEL floating point formats"));
    QCOMPARE(form->size(), QSize(901, 390));
    QCOMPARE(form->minimumSize(), QSize(901, 390));
    QCOMPARE(form->maximumSize(), QSize(901, 390));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->pos(), QPoint(588, 120));
    QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    QCOMPARE(form->font().family(), QString("Arial"));
    QCOMPARE(form->font().pixelSize(), 15);
    QCOMPARE(form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 19);
}

void WindowLayoutTest::fontsResolveToMetricCompatibleFamilies() {
    TForm1 form;
    QCOMPARE(QFontInfo(form.number->font()).family(), QString("Liberation Sans"));
    QCOMPARE(QFontInfo(form.bin->font()).family(), QString("Liberation Mono"));
}

void WindowLayoutTest::focusStartsInTheEmptyEntry() {
    auto form = ShowWindow();
    QCOMPARE(QApplication::focusWidget(), form->number);
    QVERIFY(form->number->text().isEmpty());
    QVERIFY(form->singleBtn->down());
    QVERIFY(!form->doubleBtn->down());
}

void WindowLayoutTest::tabMovesOnlyBetweenEntryAndGo() {
    auto form = ShowWindow();
    const QList<QWidget*> focusable = [&] {
        QList<QWidget*> list;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                list << w;
        }
        return list;
    }();
    QCOMPARE(focusable.size(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->number);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);

    // Entering the box with the keyboard selects its whole text.
    form->number->setText("123");
    form->number->deselect();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->number);
    QCOMPARE(form->number->selectedText(), QString("123"));

    // Clicks on the other controls leave the focus where it is.
    for (QWidget* w : {static_cast<QWidget*>(form->singleBtn),
                       static_cast<QWidget*>(form->clearBtn), static_cast<QWidget*>(form->bin)}) {
        QTest::mouseClick(w, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form->number);
    }
    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);
}

void WindowLayoutTest::entryHoldsAtMost32Characters() {
    auto form = ShowWindow();
    QCOMPARE(form->number->maxLength(), 32);
    PasteFromContextMenu(form->number, QString(40, '7'));
    QCOMPARE(form->number->text(), QString(32, '7'));
    PasteFromContextMenu(form->number, "12");  // replaces nothing: the box is full
    QCOMPARE(form->number->text().size(), 32);
    form->number->clear();
    QTest::keyClicks(form->number, QString(40, '1'));
    QCOMPARE(form->number->text(), QString(32, '1'));
}

void WindowLayoutTest::speedButtonsToggleAsAPair() {
    auto form = ShowWindow();
    QList<bool> doubleDownAtClick;
    connect(form->doubleBtn, &QToolButton::clicked, form.get(),
            [&] { doubleDownAtClick << form->doubleBtn->down(); });
    QSignalSpy singleClicks(form->singleBtn, &QToolButton::clicked);

    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
    QVERIFY(form->doubleBtn->down());
    QVERIFY(!form->singleBtn->down());
    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);  // already down: stays down
    QVERIFY(form->doubleBtn->down());
    QVERIFY(!form->singleBtn->down());
    QCOMPARE(doubleDownAtClick, QList<bool>({true, true}));

    // A press released away from the button is no click.
    QTest::mousePress(form->singleBtn, Qt::LeftButton);
    QTest::mouseRelease(form->singleBtn, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(singleClicks.count(), 0);
    QVERIFY(form->doubleBtn->down());

    QTest::mouseClick(form->singleBtn, Qt::LeftButton);
    QVERIFY(form->singleBtn->down());
    QVERIFY(!form->doubleBtn->down());
    QCOMPARE(singleClicks.count(), 1);

    QVERIFY(!form->clearBtn->isCheckable());
}

void WindowLayoutTest::goButtonKeys() {
    auto form = ShowWindow();
    QSignalSpy clicks(form->GOBtn, &QPushButton::clicked);
    QTest::keyClick(form->number, Qt::Key_Return);  // Enter elsewhere: no click
    QCOMPARE(clicks.count(), 0);
    form->GOBtn->setFocus();
    QTest::keyClick(form->GOBtn, Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
    QTest::keyClick(form->GOBtn, Qt::Key_Return);
    QCOMPARE(clicks.count(), 2);
    QTest::keyClick(form->GOBtn, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.count(), 3);
}

void WindowLayoutTest::icon() {
    const QImage image(":/MAINICON");
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    // Black ink in the middle rows only, transparent elsewhere.
    int inkTop = 32, inkBottom = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            QCOMPARE(pixel.rgb(), QColor(0, 0, 0).rgb());
            inkTop = qMin(inkTop, y);
            inkBottom = qMax(inkBottom, y);
        }
    }
    const int height = inkBottom - inkTop + 1;
    QVERIFY2(height >= 15 && height <= 19, qPrintable(QString::number(height)));
    QVERIFY(inkTop >= 5 && inkBottom <= 26);
    SetUpApplication();  // the window inherits the application's icon
    TForm1 form;
    QVERIFY(!form.windowIcon().isNull());
}

void WindowLayoutTest::applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/Project1"
                           << "Project1";
    QTest::newRow("upper case") << "/opt/tools/PROJECT1"
                                << "Project1";
    QTest::newRow("extension") << "C:/Tools/FloatView.exe"
                               << "Floatview";
}

void WindowLayoutTest::applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
