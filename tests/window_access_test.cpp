// What keyboard and assistive-technology users get from the window: the
// accessible tree as Qt hands it to a screen reader, actions that click, the
// Alt keys, and a down state that can be told apart.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHash>
#include <QTest>
#include <cmath>

#include "ImageMeasure.h"
#include "WindowTestSupport.h"

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The colour that covers most of a button's face inside its frame.
QColor FaceColour(const QImage& window, const QWidget* button) {
    return MostCommonColour(window, button->geometry().adjusted(3, 3, -3, -3));
}

}  // namespace

class WindowAccessTest : public QObject {
    Q_OBJECT

private slots:
    void namesCarryTheVisibleText();
    void resultsAreReadAsText();
    void windowIsAWindow();
    void assistiveActionsClick_data();
    void assistiveActionsClick();
    void altKeysClick_data();
    void altKeysClick();
    void altKeysTypeNothing();
    void downStateStandsOut();
};

// Every control names itself by what it shows, with a description besides.
void WindowAccessTest::namesCarryTheVisibleText() {
    auto form = ShowWindow();
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 19);
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = Accessible(control);
        QVERIFY(accessible != nullptr);
        const QString name = accessible->text(QAccessible::Name);
        const QString shown = control == form->number ? QString() : ControlText(control);
        QVERIFY2(name.contains(shown), qPrintable(control->objectName() + ": " + name));
        QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(),
                 qPrintable(control->objectName()));
    }
    // The entry box is named by its prompt.
    QVERIFY(
        Accessible(form->number)->text(QAccessible::Name).contains(form->Label1->text().left(27)));
}

// The bits, "format error" and the explanation texts reach a screen reader.
// (That each change is announced is seen on the real AT-SPI bus.)
void WindowAccessTest::resultsAreReadAsText() {
    auto form = ShowWindow();
    PasteFromContextMenu(form->number, "1");
    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    QCOMPARE(Accessible(form->bin)->text(QAccessible::Name),
             QString("00111111100000000000000000000000"));
    QCOMPARE(Accessible(form->exponent)->text(QAccessible::Name), QString("01111111"));
    QCOMPARE(Accessible(form->Label7)->text(QAccessible::Name), QString("E=[E7..E0]"));
    QCOMPARE(Accessible(form->Label9)->text(QAccessible::Name),
             QString("value = (-1)^S*(1.M)*2^(E-127)"));

    form->number->clear();
    PasteFromContextMenu(form->number, "1e39");
    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    QCOMPARE(Accessible(form->bin)->text(QAccessible::Name), QString("format error"));
}

void WindowAccessTest::windowIsAWindow() {
    auto form = ShowWindow();
    QAccessibleInterface* window = Accessible(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("INTEL floating point formats"));
    QCOMPARE(window->childCount(), 19);
}

void WindowAccessTest::assistiveActionsClick_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("exponentText");  // Label7 afterwards
    QTest::addColumn<bool>("resultsEmpty");
    QTest::addColumn<bool>("entryEmpty");
    // clang-format off
    QTest::newRow("toggle double") << "doubleBtn" << QAccessibleActionInterface::toggleAction() << "E=[E10..E0]" << true << false;
    QTest::newRow("press double") << "doubleBtn" << QAccessibleActionInterface::pressAction() << "E=[E10..E0]" << true << false;
    QTest::newRow("toggle single, already down") << "singleBtn" << QAccessibleActionInterface::toggleAction() << "E=[E7..E0]" << true << false;
    QTest::newRow("press clear") << "clearBtn" << QAccessibleActionInterface::pressAction() << "E=[E7..E0]" << true << true;
    QTest::newRow("press GO") << "GOBtn" << QAccessibleActionInterface::pressAction() << "E=[E7..E0]" << false << false;
    // clang-format on
}

// An assistive action runs what a completed mouse click runs, handler and all.
void WindowAccessTest::assistiveActionsClick() {
    QFETCH(QString, button);
    QFETCH(QString, action);
    QFETCH(QString, exponentText);
    QFETCH(bool, resultsEmpty);
    QFETCH(bool, entryEmpty);

    auto form = ShowWindow();
    PasteFromContextMenu(form->number, "0.1");
    if (button != "GOBtn")
        QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    QAccessibleActionInterface* actions =
        Accessible(form->findChild<QWidget*>(button))->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(action));
    actions->doAction(action);
    QTRY_COMPARE(form->bin->text().isEmpty(), resultsEmpty);
    QCOMPARE(form->Label7->text(), exponentText);
    QCOMPARE(form->number->text().isEmpty(), entryEmpty);
    QCOMPARE(form->doubleBtn->down(), exponentText == "E=[E10..E0]");
    QCOMPARE(form->singleBtn->down(), !form->doubleBtn->down());
}

void WindowAccessTest::altKeysClick_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the entry box") << "number";
    QTest::newRow("on GO") << "GOBtn";
}

// Alt+D, Alt+S and Alt+X click their buttons wherever the focus is.
void WindowAccessTest::altKeysClick() {
    QFETCH(QString, focus);
    auto form = ShowWindow();
    PasteFromContextMenu(form->number, "0.1");
    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    auto* focused = form->findChild<QWidget*>(focus);
    focused->setFocus();

    QTest::keyClick(focused, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(form->doubleBtn->down());
    QCOMPARE(form->Label7->text(), QString("E=[E10..E0]"));
    QVERIFY(form->bin->text().isEmpty());

    QTest::mouseClick(form->GOBtn, Qt::LeftButton);
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_D, Qt::AltModifier);  // already down: still a click
    QTRY_VERIFY(form->bin->text().isEmpty());

    QTest::keyClick(focused, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(form->singleBtn->down());
    QCOMPARE(form->Label7->text(), QString("E=[E7..E0]"));

    QTest::keyClick(focused, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(form->number->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), focused);

    for (TSpeedButton* button : {form->singleBtn, form->doubleBtn, form->clearBtn})
        QVERIFY(button->toolTip().contains("Alt+"));
}

// The Alt keys type nothing, and the key filter still treats typed
// characters as before.
void WindowAccessTest::altKeysTypeNothing() {
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "1.5");
    for (Qt::Key key : {Qt::Key_S, Qt::Key_D, Qt::Key_X})
        QTest::keyClick(form->number, key, Qt::AltModifier);
    QTest::qWait(300);                          // past the animated click
    QCOMPARE(form->number->text(), QString());  // Alt+X cleared it; nothing was typed
    QTest::keyClicks(form->number, "2s.d.5x");
    QCOMPARE(form->number->text(), QString("2.5"));
}

// Measured on the rendered window: the down face against the up face.
void WindowAccessTest::downStateStandsOut() {
    auto form = ShowWindow();
    for (bool doubleDown : {false, true}) {
        if (doubleDown)
            QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
        const QImage window = form->grab().toImage();
        const QColor down = FaceColour(window, doubleDown ? form->doubleBtn : form->singleBtn);
        const QColor up = FaceColour(window, doubleDown ? form->singleBtn : form->doubleBtn);
        const double ratio = ContrastRatio(down, up);
        QVERIFY2(
            ratio >= 3.0,
            qPrintable(
                QString("%1 against %2: %3:1").arg(down.name(), up.name()).arg(ratio, 0, 'f', 2)));
        // The black label still reads on the down face.
        QVERIFY(ContrastRatio(down, Qt::black) >= 4.5);
    }
}

QTEST_MAIN(WindowAccessTest)
#include "window_access_test.moc"
