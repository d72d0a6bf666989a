// What the window offers beyond its texts: copyable results, Copy as, and
// the tooltips that explain a result.
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "ResultToolTips.h"
#include "WindowTestSupport.h"

class WindowExtrasTest : public QObject {
    Q_OBJECT

private slots:
    void resultBoxesCopyFromTheirContextMenu();
    void rightClickOpensTheContextMenu();
    void mouseSelectsWithoutTakingTheFocus();
    void toolTip_data();
    void toolTip();
    void toolTipOfPatternsTheX87NeverWrites_data();
    void toolTipOfPatternsTheX87NeverWrites();
    void fieldToolTips_data();
    void fieldToolTips();
    void toolTipsFitTheScreenAndTheWindow();
    void noToolTipWhileTheBoxesAreEmpty();
    void copyAs_data();
    void copyAs();
    void copyAsIsDisabledWithoutAResult();

private:
    static void Convert(TForm1& form, const QString& entry, bool single = true) {
        if (!single)
            QTest::mouseClick(form.doubleBtn, Qt::LeftButton);
        form.number->clear();
        PasteFromContextMenu(form.number, entry);
        QTest::mouseClick(form.GOBtn, Qt::LeftButton);
    }
    static QAction* Action(QMenu* menu, const char* name) {
        return menu->findChild<QAction*>(name);
    }
    // The Copy as entry of a box's context menu, found as a user finds it.
    static QAction* CopyAs(QMenu* contextMenu, const char* name) {
        for (QAction* action : contextMenu->actions()) {
            if (action->menu() != nullptr && action->text() == "Copy as")
                return Action(action->menu(), name);
        }
        return nullptr;
    }
    // A tooltip as it reads: lines keep values together with no-break spaces.
    static QString Readable(QString tip) { return tip.replace(QChar::Nbsp, ' '); }
};

void WindowExtrasTest::resultBoxesCopyFromTheirContextMenu() {
    auto form = ShowWindow();
    Convert(*form, "0.1");
    for (TStaticText* box : {form->bin, form->sign, form->exponent, form->coef}) {
        QVERIFY(box->selectable());
        const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QAction* copy = Action(menu.get(), "copy");
        QAction* selectAll = Action(menu.get(), "selectAll");
        QVERIFY(copy && selectAll);
        QVERIFY(!copy->isEnabled());  // nothing selected yet
        selectAll->trigger();
        QGuiApplication::clipboard()->clear();
        const std::unique_ptr<QMenu> again(box->createStandardContextMenu());
        QVERIFY(Action(again.get(), "copy")->isEnabled());
        Action(again.get(), "copy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), box->text());
        QCOMPARE(QApplication::focusWidget(), form->GOBtn);
    }
    QVERIFY(!form->StaticText1->selectable());
}

void WindowExtrasTest::rightClickOpensTheContextMenu() {
    auto form = ShowWindow();
    Convert(*form, "1");
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    shown << (action->menu() ? action->menu()->objectName() : action->objectName());
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->bin->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->bin, &event);
    QCOMPARE(shown, QStringList({"copy", "selectAll", "copyAs"}));
}

void WindowExtrasTest::mouseSelectsWithoutTakingTheFocus() {
    auto form = ShowWindow();
    Convert(*form, "1");
    form->number->setFocus();
    QTest::mousePress(form->bin, Qt::LeftButton, {}, QPoint(3, 10));
    QTest::mouseMove(form->bin, QPoint(200, 10));
    QTest::mouseRelease(form->bin, Qt::LeftButton, {}, QPoint(200, 10));
    QVERIFY(form->bin->hasSelectedText());
    QVERIFY(form->bin->text().startsWith(form->bin->selectedText()));
    QCOMPARE(QApplication::focusWidget(), form->number);
    QCOMPARE(form->bin->focusPolicy(), Qt::NoFocus);
}

void WindowExtrasTest::toolTip_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("tip");

    const QString error = "format error";
    // clang-format off
    QTest::newRow("tenth") << "0.1" << true << "00111101110011001100110011001101"
        << "0x3DCCCCCD, normal\n"
           "stored value: 0.100000001490116119384765625\n"
           "x87 intermediate: 0x3FFBCCCCCCCCCCCCCCCD\n"
           "    = 1.000000000000000000013552527156068805425\u2026(23 more digits)\u20265625e-1\n"
           "error (entered minus stored): -0.000000001490116119384765625 = -0.2 ulp\n"
           "next single down: 0.099999994, up: 0.10000001\n"
           "x87 flags: inexact";
    QTest::newRow("negative zero") << "-0" << false << "1" + QString(63, '0')
        << "0x8000000000000000, negative zero\n"
           "stored value: -0\n"
           "x87 intermediate: 0x80000000000000000000 = -0\n"
           "error (entered minus stored): 0 = 0 ulp\n"
           "next double down: -5e-324, up: 5e-324\n"
           "x87 flags: none";
    QTest::newRow("smallest subnormal") << "4.9e-324" << false << QString(63, '0') + "1"
        << "0x0000000000000001, subnormal\n"
           "stored value:\n"
           "    4.940656458412465441765687928682213723650\u2026(707 more digits)\u20265625e-324\n"
           "x87 intermediate: 0x3BCCFDE4B4FB194FCED9\n"
           "    = 4.900000000000000000095750333785760140005\u2026(771 more digits)\u20260625e-324\n"
           "error (entered minus stored):\n"
           "    -4.065645841246544176568792868221372365059\u2026(705 more digits)\u20265625e-326\n"
           "    = -0.008229 ulp\n"
           "next double down: 0, up: 1e-323\n"
           "x87 flags: underflow, inexact\n"
           "underflow: the value is tiny (below the smallest normal double) and double\n"
           "    cannot hold it exactly";
    QTest::newRow("double rounding") << "16777217.0000000000001" << true << "01001011100000000000000000000000"
        << "0x4B800000, normal\n"
           "stored value: 16777216\n"
           "x87 intermediate: 0x40178000008000000000 = 16777217\n"
           "error (entered minus stored): 1.0000000000001 = 0.50000000000005 ulp\n"
           "next single down: 16777215, up: 16777218\n"
           "rounded straight to single: 0x4B800001 = 16777218\n"
           "the extended intermediate rounded it the other way\n"
           "x87 flags: inexact";
    QTest::newRow("not a number") << "1x" << true << error << "Not a number from character 2 on ('x')";
    QTest::newRow("empty") << "" << true << error << "Not a number: the entry is empty";
    QTest::newRow("beyond single") << "3.4028236e38" << true << error
        << "Beyond the largest single: rounded to the 80-bit intermediate, it is at\n"
           "    least 340282356779733661637539395458142568448, halfway between the\n"
           "    largest single, 3.4028235e38, and 2^128";
    QTest::newRow("beyond double") << "1e309" << false << error
        << "Beyond the largest double: rounded to the 80-bit intermediate, it is at\n"
           "    least\n"
           "    1.797693134862315807937289714053034150799\u2026(265 more digits)\u20267792e308,\n"
           "    halfway between the largest double, 1.7976931348623157e308, and 2^1024";
    QTest::newRow("beyond extended") << "1e4950" << false << error << "Beyond the extended range, about 1.19e4932";
    // clang-format on
}

void WindowExtrasTest::toolTip() {
    QFETCH(QString, entry);
    QFETCH(bool, single);
    QFETCH(QString, bin);
    QFETCH(QString, tip);

    auto form = ShowWindow();
    Convert(*form, entry, single);
    QCOMPARE(form->bin->text(), bin);
    QCOMPARE(Readable(form->bin->toolTip()), tip);
}

// No text converts to these extended patterns; the tooltip of one, given
// as an extended conversion's result, tells its value and that value's own
// pattern and neighbours, or that it has none.
void WindowExtrasTest::toolTipOfPatternsTheX87NeverWrites_data() {
    QTest::addColumn<quint64>("significand");
    QTest::addColumn<quint64>("signAndExponent");
    QTest::addColumn<QString>("tip");
    // clang-format off
    QTest::newRow("unnormal") << quint64{0x4000000000000000} << quint64{0x3FFF}
        << "0x3FFF4000000000000000, unnormal (invalid)\n"
           "the x87 takes this pattern as an invalid operand\n"
           "stored value: 0.5\n"
           "canonical pattern: 0x3FFE8000000000000000\n"
           "x87 intermediate: 0x3FFF4000000000000000 = 0.5\n"
           "next extended down: 0.49999999999999999997, up: 0.50000000000000000005\n"
           "x87 flags: none";
    QTest::newRow("unnormal zero") << quint64{0} << quint64{0x3FFF}
        << "0x3FFF0000000000000000, unnormal (invalid)\n"
           "the x87 takes this pattern as an invalid operand\n"
           "stored value: 0\n"
           "canonical pattern: 0x00000000000000000000\n"
           "x87 intermediate: 0x3FFF0000000000000000 = 0\n"
           "next extended down: -4e-4951, up: 4e-4951\n"
           "x87 flags: none";
    QTest::newRow("pseudo-denormal") << quint64{0x8000000000000000} << quint64{0}
        << "0x00008000000000000000, pseudo-denormal\n"
           "stored value:\n"
           "    3.362103143112093506262677817321752602598\u2026(11407 more digits)\u20265625e-4932\n"
           "canonical pattern: 0x00018000000000000000\n"
           "x87 intermediate: 0x00008000000000000000\n"
           "    = 3.362103143112093506262677817321752602598\u2026(11407 more digits)\u20265625e-4932\n"
           "next extended down: 3.362103143112093506e-4932, up:\n"
           "    3.3621031431120935066e-4932\n"
           "x87 flags: none";
    QTest::newRow("pseudo-NaN") << quint64{0x4000000000000000} << quint64{0x7FFF}
        << "0x7FFF4000000000000000, pseudo-NaN (invalid)\n"
           "the x87 takes this pattern as an invalid operand\n"
           "stored value: nan\n"
           "x87 intermediate: 0x7FFF4000000000000000 = nan\n"
           "x87 flags: none";
    QTest::newRow("pseudo-infinity") << quint64{0} << quint64{0xFFFF}
        << "0xFFFF0000000000000000, pseudo-infinity (invalid)\n"
           "the x87 takes this pattern as an invalid operand\n"
           "stored value: nan\n"
           "x87 intermediate: 0xFFFF0000000000000000 = nan\n"
           "x87 flags: none";
    // clang-format on
}

void WindowExtrasTest::toolTipOfPatternsTheX87NeverWrites() {
    QFETCH(quint64, significand);
    QFETCH(quint64, signAndExponent);
    QFETCH(QString, tip);
    floatformats::TConversion conversion;
    conversion.format = floatformats::ffExtended;
    conversion.stored =
        floatformats::TPattern(floatformats::ffExtended, significand, signAndExponent);
    conversion.direct = conversion.stored;
    conversion.intermediate = floatformats::ToExtended(conversion.stored);
    QCOMPARE(Readable(QString::fromStdString(floatformats::form::SuccessToolTips(conversion).bin)),
             tip);
}

void WindowExtrasTest::fieldToolTips_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<QString>("coef");
    // clang-format off
    QTest::newRow("normal") << "0.1" << true << "E = 123, bias 127: 2^(123-127) = 2^-4"
                            << "1.M = 1.60000002384185791015625";
    QTest::newRow("subnormal") << "1e-45" << true
        << "E = 0, bias 127: 2^(1-127) = 2^-126, with no hidden 1 before M"
        << "0.M = 0.00000011920928955078125\nvalue = (-1)^S*(0.M)*2^(-126)";
    QTest::newRow("zero") << "0" << false
        << "E = 0, bias 1023: 2^(1-1023) = 2^-1022, with no hidden 1 before M"
        << "0.M = 0\nvalue = (-1)^S*(0.M)*2^(-1022)";
    QTest::newRow("format error") << "1e39" << true << "" << "";
    // clang-format on
}

void WindowExtrasTest::fieldToolTips() {
    QFETCH(QString, entry);
    QFETCH(bool, single);
    QFETCH(QString, exponent);
    QFETCH(QString, coef);
    auto form = ShowWindow();
    Convert(*form, entry, single);
    QCOMPARE(Readable(form->exponent->toolTip()), exponent);
    QCOMPARE(Readable(form->coef->toolTip()), coef);
    QCOMPARE(form->sign->toolTip(), QString());
}

// Every tooltip fits a 1280 x 800 screen and is narrower than the window, the
// longest cases included. Measured unwrapped in the tooltip font: Qt would
// wrap a tooltip wider than the screen on its own, but not one wider than
// the window.
void WindowExtrasTest::toolTipsFitTheScreenAndTheWindow() {
    auto form = ShowWindow();
    const QFontMetrics metrics(QToolTip::font());
    const QList<QPair<QString, bool>> entries = {
        {"4.9e-324", false}, {"1e-45", true},        {"2.4703282292062327209e-324", false},
        {"1e309", false},    {"3.4028236e38", true}, {"1.7976931348623157e308", false},
        {"x", true}};
    for (const auto& [entry, single] : entries) {
        Convert(*form, entry, single);
        for (TStaticText* box : {form->bin, form->exponent, form->coef}) {
            const QSize size = metrics.size(0, box->toolTip());
            const QString what = entry + " " + box->objectName() + ": " +
                                 QString::number(size.width()) + " x " +
                                 QString::number(size.height());
            QVERIFY2(size.width() < form->width() - 20, qPrintable(what));
            QVERIFY2(size.height() < 800 - 40, qPrintable(what));
        }
        QTest::mouseClick(form->singleBtn, Qt::LeftButton);
    }
}

void WindowExtrasTest::noToolTipWhileTheBoxesAreEmpty() {
    auto form = ShowWindow();
    QCOMPARE(form->bin->toolTip(), QString());
    Convert(*form, "1");
    QVERIFY(!form->bin->toolTip().isEmpty());
    QTest::mouseClick(form->clearBtn, Qt::LeftButton);
    QCOMPARE(form->bin->toolTip(), QString());
    Convert(*form, "x");
    QVERIFY(!form->bin->toolTip().isEmpty());
    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
    QCOMPARE(form->bin->toolTip(), QString());

    // X and the format switch clear the field tooltips as well.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form->clearBtn),
                                    static_cast<QAbstractButton*>(form->singleBtn)}) {
        Convert(*form, "0.1");
        QVERIFY(!form->exponent->toolTip().isEmpty() && !form->coef->toolTip().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form->exponent->toolTip(), QString());
        QCOMPARE(form->coef->toolTip(), QString());
    }
}

void WindowExtrasTest::copyAs_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("copied");
    // clang-format off
    QTest::newRow("hexadecimal") << "0.1" << false << "copyAsHex" << "0x3FB999999999999A";
    QTest::newRow("hex float") << "0.1" << false << "copyAsHexFloat" << "0x1.999999999999ap-4";
    QTest::newRow("shortest") << "0.1" << false << "copyAsShortest" << "0.1";
    QTest::newRow("exact") << "0.1" << false << "copyAsExact"
        << "0.1000000000000000055511151231257827021181583404541015625";
    QTest::newRow("single hex float") << "-2.5" << true << "copyAsHexFloat" << "-0x1.4p+1";
    QTest::newRow("single shortest") << "3.4028235e38" << true << "copyAsShortest" << "3.4028235e38";
    // clang-format on
}

// Each entry copies the whole stored value, whichever box's menu it is in.
void WindowExtrasTest::copyAs() {
    QFETCH(QString, entry);
    QFETCH(bool, single);
    QFETCH(QString, action);
    QFETCH(QString, copied);
    auto form = ShowWindow();
    Convert(*form, entry, single);
    for (TStaticText* box : {form->bin, form->sign, form->exponent, form->coef}) {
        QGuiApplication::clipboard()->clear();
        const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QAction* copyAs = CopyAs(menu.get(), qPrintable(action));
        QVERIFY(copyAs != nullptr);
        QVERIFY(copyAs->isEnabled());
        copyAs->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }
}

void WindowExtrasTest::copyAsIsDisabledWithoutAResult() {
    auto form = ShowWindow();
    const auto allDisabled = [&form] {
        const std::unique_ptr<QMenu> menu(form->bin->createStandardContextMenu());
        for (const char* name : {"copyAsHex", "copyAsHexFloat", "copyAsShortest", "copyAsExact"}) {
            QAction* action = CopyAs(menu.get(), name);
            if (action == nullptr || action->isEnabled())
                return false;
        }
        return true;
    };
    QVERIFY(allDisabled());
    Convert(*form, "1");
    QVERIFY(!allDisabled());
    Convert(*form, "1e39");
    QVERIFY(allDisabled());
    Convert(*form, "1");
    QTest::mouseClick(form->clearBtn, Qt::LeftButton);
    QVERIFY(allDisabled());
}

QTEST_MAIN(WindowExtrasTest)
#include "window_extras_test.moc"
