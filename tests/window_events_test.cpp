// The working window, driven only through real events: typing into the entry
// box, pasting from its context menu, clicks on the buttons, and keys on a
// focused "GO".
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>

#include <floatformats/DesignCalls.h>
#include "WindowTestSupport.h"

using namespace floatformats;

class WindowEventsTest : public QObject {
    Q_OBJECT

private slots:
    void keyFilter_data();
    void keyFilter();
    void charactersBeyondAsciiAreDiscarded();
    void keysThatTypeNothingKeepWorking();
    void ctrlVDoesNotPaste();
    void go_data();
    void go();
    void switchingFormatClearsResultsAndSetsLabels();
    void clickOnTheButtonAlreadyDown();
    void clearEmptiesEntryAndResults();
    void enterInEntryDoesNothing();
    void tabThenSpaceOrEnterOnGoConverts();
    void keysWhileGoHasTheFocusPassUntouched();
    void conversionIgnoresTheLocale();

private:
    static void Go(TForm1& form) { QTest::mouseClick(form.GOBtn, Qt::LeftButton); }
    static void ExpectEmptyResults(const TForm1& form);
};

void WindowEventsTest::ExpectEmptyResults(const TForm1& form) {
    QCOMPARE(form.bin->text(), QString());
    QCOMPARE(form.sign->text(), QString());
    QCOMPARE(form.exponent->text(), QString());
    QCOMPARE(form.coef->text(), QString());
}

// ---------------------------------------------------------------------------
// The key filter.

void WindowEventsTest::keyFilter_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");

    auto typed = [](const QString& text) {
        QTestEventList events;
        events.addKeyClicks(text);
        return events;
    };
    QTest::newRow("digits") << "" << typed("0123456789") << "0123456789";
    QTest::newRow("minus anywhere, any number of times") << "" << typed("1-2--1-") << "1-2--1-";
    QTest::newRow("second dot") << "" << typed("1.2.3") << "1.23";
    QTest::newRow("dot already there") << "5." << typed(".7") << "5.7";
    QTest::newRow("exponent letters") << "" << typed("2.5e3E4") << "2.534";
    QTest::newRow("letters, blank, plus, comma") << "" << typed("a1 +2,3z") << "123";
    QTest::newRow("Enter and Escape") << ""
                                      << typed(
                                             "1\r2\x1b"
                                             "3")
                                      << "123";
    QTest::newRow("backspace") << "" << typed("123\b\b4") << "14";

    // The whole text counts, also when its '.' is selected and would go.
    QTestEventList selectAllThenDot;
    selectAllThenDot.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    selectAllThenDot.addKeyClick('.');
    QTest::newRow("selected dot") << "1.5" << selectAllThenDot << "1.5";
    QTestEventList selectAllThenDigit;
    selectAllThenDigit.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    selectAllThenDigit.addKeyClick('7');
    QTest::newRow("selection replaced by a digit") << "1.5" << selectAllThenDigit << "7";
}

void WindowEventsTest::keyFilter() {
    QFETCH(QString, initial);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);

    auto form = ShowWindow();
    form->number->setText(initial);
    events.simulate(form->number);
    QCOMPARE(form->number->text(), expected);
}

void WindowEventsTest::charactersBeyondAsciiAreDiscarded() {
    auto form = ShowWindow();
    // Fullwidth one, Arabic-Indic one, superscript one, e acute: none is a digit here.
    for (const char* typed : {"\uFF11", "\u0661", "\u00B9", "\u00E9"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8(typed));
        QApplication::sendEvent(form->number, &press);
    }
    QCOMPARE(form->number->text(), QString());
}

void WindowEventsTest::keysThatTypeNothingKeepWorking() {
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "123");
    QTest::keyClick(form->number, Qt::Key_Home);
    QTest::keyClick(form->number, Qt::Key_Delete);
    QTest::keyClick(form->number, Qt::Key_Right);
    QTest::keyClick(form->number, Qt::Key_Delete);
    QCOMPARE(form->number->text(), QString("2"));
    QTest::keyClick(form->number, Qt::Key_End);

    // Shift+Insert pastes, unfiltered; Ctrl+Insert copies.
    QGuiApplication::clipboard()->setText("e5");
    QTest::keyClick(form->number, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form->number->text(), QString("2e5"));
    QTest::keyClick(form->number, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(form->number, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2e5"));
}

void WindowEventsTest::ctrlVDoesNotPaste() {
    auto form = ShowWindow();
    QGuiApplication::clipboard()->setText("42");
    QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(form->number, &ctrlV);
    QCOMPARE(form->number->text(), QString());
    QTest::keyClick(form->number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->number->text(), QString());
}

// ---------------------------------------------------------------------------
// GO.

void WindowEventsTest::go_data() {
    QTest::addColumn<QString>("entry");  // pasted, so any text can get in
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<QString>("coef");

    const QString error = "format error";
    // clang-format off
    QTest::newRow("1 single") << "1" << true << "00111111100000000000000000000000" << "0" << "01111111" << QString(23, '0');
    QTest::newRow("1 double") << "1" << false << "0011111111110000000000000000000000000000000000000000000000000000" << "0" << "01111111111" << QString(52, '0');
    QTest::newRow("pasted 2.5e3") << "2.5e3" << true << "01000101000111000100000000000000" << "0" << "10001010" << "00111000100000000000000";
    QTest::newRow("negative zero") << "-0" << true << "10000000000000000000000000000000" << "1" << "00000000" << QString(23, '0');
    QTest::newRow("smallest subnormal") << "1e-45" << true << QString(31, '0') + "1" << "0" << "00000000" << QString(22, '0') + "1";
    QTest::newRow("empty") << "" << true << error << "" << "" << "";
    QTest::newRow("minus inside") << "1-2" << true << error << "" << "" << "";
    QTest::newRow("two minus signs") << "--1" << false << error << "" << "" << "";
    QTest::newRow("1e39 single") << "1e39" << true << error << "" << "" << "";
    QTest::newRow("1e309 double") << "1e309" << false << error << "" << "" << "";
    QTest::newRow("beyond extended") << "1e4950" << false << error << "" << "" << "";
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF11") << true << error << "" << "" << "";
    QTest::newRow("superscript one") << QString::fromUtf8("\u00B9") << true << error << "" << "" << "";
    QTest::newRow("digit then Arabic digit") << QString::fromUtf8("1\u0661") << true << error << "" << "" << "";
    // clang-format on
}

void WindowEventsTest::go() {
    QFETCH(QString, entry);
    QFETCH(bool, single);
    QFETCH(QString, bin);
    QFETCH(QString, sign);
    QFETCH(QString, exponent);
    QFETCH(QString, coef);

    auto form = ShowWindow();
    if (!entry.isEmpty())
        PasteFromContextMenu(form->number, entry);
    QTest::mouseClick(single ? form->singleBtn : form->doubleBtn, Qt::LeftButton);
    Go(*form);
    QCOMPARE(form->bin->text(), bin);
    QCOMPARE(form->sign->text(), sign);
    QCOMPARE(form->exponent->text(), exponent);
    QCOMPARE(form->coef->text(), coef);

    // The next GO starts clean.
    form->number->clear();
    QTest::keyClicks(form->number, "2");
    Go(*form);
    QCOMPARE(form->sign->text(), QString("0"));
    QCOMPARE(form->exponent->text(), QString(single ? "10000000" : "10000000000"));
}

void WindowEventsTest::switchingFormatClearsResultsAndSetsLabels() {
    auto form = ShowWindow();
    PasteFromContextMenu(form->number, "1e39");
    Go(*form);
    QCOMPARE(form->bin->text(), QString("format error"));

    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
    ExpectEmptyResults(*form);
    QCOMPARE(form->Label7->text(), QString("E=[E10..E0]"));
    QCOMPARE(form->Label8->text(), QString("M=[M1..M52]"));
    QCOMPARE(form->Label9->text(), QString("value = (-1)^S*(1.M)*2^(E-1023)"));
    QCOMPARE(form->number->text(), QString("1e39"));  // left alone

    Go(*form);
    QCOMPARE(form->bin->text(),
             QString("0100100000000111100000101000011111110100100111000100101000011101"));

    QTest::mouseClick(form->singleBtn, Qt::LeftButton);
    ExpectEmptyResults(*form);
    QCOMPARE(form->Label7->text(), QString("E=[E7..E0]"));
    QCOMPARE(form->Label8->text(), QString("M=[M1..M23]"));
    QCOMPARE(form->Label9->text(), QString("value = (-1)^S*(1.M)*2^(E-127)"));
}

void WindowEventsTest::clickOnTheButtonAlreadyDown() {
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "1");
    Go(*form);
    QVERIFY(!form->bin->text().isEmpty());
    form->Label7->setText("stale");
    QTest::mouseClick(form->singleBtn, Qt::LeftButton);
    QVERIFY(form->singleBtn->down());
    ExpectEmptyResults(*form);
    QCOMPARE(form->Label7->text(), QString("E=[E7..E0]"));
}

void WindowEventsTest::clearEmptiesEntryAndResults() {
    auto form = ShowWindow();
    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);
    QTest::keyClicks(form->number, "0.1");
    Go(*form);
    QVERIFY(!form->coef->text().isEmpty());
    QTest::mouseClick(form->clearBtn, Qt::LeftButton);
    QCOMPARE(form->number->text(), QString());
    ExpectEmptyResults(*form);
    QVERIFY(form->doubleBtn->down());
    QCOMPARE(form->Label7->text(), QString("E=[E10..E0]"));
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);  // GO took it; X does not move it
}

void WindowEventsTest::enterInEntryDoesNothing() {
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "1");
    QTest::keyClick(form->number, Qt::Key_Return);
    QTest::keyClick(form->number, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form->number->text(), QString("1"));
    ExpectEmptyResults(*form);
}

void WindowEventsTest::tabThenSpaceOrEnterOnGoConverts() {
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);
    QTest::keyClick(form->GOBtn, Qt::Key_Space);
    QCOMPARE(form->bin->text(), QString("01000010110010000000000000000000"));

    QTest::mouseClick(form->doubleBtn, Qt::LeftButton);  // clears, focus stays on GO
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);
    QTest::keyClick(form->GOBtn, Qt::Key_Return);
    QCOMPARE(form->exponent->text(), QString("10000000101"));
}

void WindowEventsTest::keysWhileGoHasTheFocusPassUntouched() {
    auto form = ShowWindow();
    form->GOBtn->setFocus();
    QCOMPARE(QApplication::focusWidget(), form->GOBtn);
    for (char typed : {'a', 'e', '+', '.', '\r', ' ', '\x16'}) {
        char key = typed;
        form->FormKeyPress(form.get(), key);
        QCOMPARE(key, typed);
    }
    // With the entry active, the same keys are filtered.
    form->number->setFocus();
    char key = 'a';
    form->FormKeyPress(form.get(), key);
    QCOMPARE(key, '\0');
}

void WindowEventsTest::conversionIgnoresTheLocale() {
    const QLocale previous;
    const auto restoreLocale = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DecimalSeparator = ',';  // whatever it was, start-up fixes it at '.'
    auto form = ShowWindow();
    QTest::keyClicks(form->number, "0.5");
    Go(*form);
    QCOMPARE(form->bin->text(), QString("00111111000000000000000000000000"));
}

QTEST_MAIN(WindowEventsTest)
#include "window_events_test.moc"
