// Pressing GO over and over on varied input must not make the process grow.
#include <unistd.h>
#include <QFile>
#include <QTest>

#include "WindowTestSupport.h"

namespace {

// Resident set size in bytes, from /proc, which counts it in pages.
qint64 ResidentBytes() {
    static const qint64 kPageBytes = sysconf(_SC_PAGESIZE);
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * kPageBytes : -1;
}

}  // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void repeatedConversionsDoNotGrow();
};

void WindowMemoryTest::repeatedConversionsDoNotGrow() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's quarantine holds freed memory on purpose");
#endif
    if (ResidentBytes() < 0)
        QSKIP("no /proc/self/statm on this system");
    const QStringList entries = {
        "1",
        "-2.5",
        "0.1",
        "1e39",
        "1e-45",
        "",
        "x",
        "--1",
        "3.4028235e38",
        "1e4950",
        "-0",
        ".",
        "123456789012345678901234567890",
        "2.5e3",
        "1e-400",
        "9007199254740993.0000001",
    };
    auto form = ShowWindow();
    auto press = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QString& entry = entries[i % entries.size()];
            if (i % 7 == 0) {
                QTest::mouseClick(i % 14 == 0 ? form->doubleBtn : form->singleBtn, Qt::LeftButton);
            }
            form->number->setText(entry);
            QTest::mouseClick(form->GOBtn, Qt::LeftButton);
            QCoreApplication::processEvents();  // as the event loop would between clicks
        }
    };
    press(500);  // caches and pools settle
    const qint64 before = ResidentBytes();
    press(4000);
    const qint64 growth = ResidentBytes() - before;
    qInfo("resident growth over 4000 conversions: %lld KiB", growth / 1024);
    QVERIFY2(growth < 1024 * 1024, qPrintable(QString("grew by %1 KiB").arg(growth / 1024)));
}

QTEST_MAIN(WindowMemoryTest)
#include "window_memory_test.moc"
