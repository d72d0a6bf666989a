// What the window offers beyond its texts: copyable results and the
// explaining tooltip on the bit pattern.
#include <QTest>
#include <QTimer>

#include "WindowTestSupport.h"

class WindowExtrasTest : public QObject {
    Q_OBJECT

private slots:
    void resultBoxesCopyFromTheirContextMenu();
    void rightClickOpensTheContextMenu();
    void mouseSelectsWithoutTakingTheFocus();
    void toolTip_data();
    void toolTip();
    void noToolTipWhileTheBoxesAreEmpty();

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
            for (QAction* action : menu->actions())
                shown << action->objectName();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->bin->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->bin, &event);
    QCOMPARE(shown, QStringList({"copy", "selectAll"}));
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

    const QString pattern1 = "00111111100000000000000000000000";
    const QString error = "format error";
    // clang-format off
    QTest::newRow("one") << "1" << true << pattern1 << "0x3F800000\nstored value: 1\nclass: normal";
    QTest::newRow("tenth") << "0.1" << true << "00111101110011001100110011001101"
        << "0x3DCCCCCD\nstored value: 0.100000001490116119384765625\nclass: normal";
    QTest::newRow("negative zero") << "-0" << true << "10000000000000000000000000000000"
        << "0x80000000\nstored value: -0\nclass: negative zero";
    QTest::newRow("subnormal") << "1e-45" << true << QString(31, '0') + "1"
        << "0x00000001\nstored value: "
           "0.00000000000000000000000000000000000000000000140129846432481707\n"
           "    0923729583289916131280261941876515771757068283889791082685860601\n"
           "    48663818836212158203125\nclass: subnormal";
    QTest::newRow("double rounding") << "16777217.0000000000001" << true << "01001011100000000000000000000000"
        << "0x4B800000\nstored value: 16777216\nclass: normal\n"
           "rounded straight to single: 0x4B800001 = 16777218\n"
           "the extended intermediate rounded it the other way";
    QTest::newRow("not a number") << "1x" << true << error << "Not a number from character 2 on ('x')";
    QTest::newRow("empty") << "" << true << error << "Not a number: the entry is empty";
    QTest::newRow("beyond single") << "1e39" << true << error << "Beyond the largest single, 3.4028234663852886e38";
    QTest::newRow("beyond double") << "1e309" << false << error << "Beyond the largest double, 1.7976931348623157e308";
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
    QCOMPARE(form->bin->toolTip(), tip);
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
}

QTEST_MAIN(WindowExtrasTest)
#include "window_extras_test.moc"
