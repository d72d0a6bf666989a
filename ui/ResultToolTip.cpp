#include "ResultToolTip.h"

#include <QStringList>

#include "Explain.h"

namespace {

constexpr qsizetype kDigitsPerLine = 64;

// Long exact values are broken into lines a tooltip can show.
QString Wrapped(const std::string& digits) {
    const QString all = QString::fromLatin1(digits);
    QStringList lines;
    for (qsizetype i = 0; i < all.size(); i += kDigitsPerLine)
        lines << all.mid(i, kDigitsPerLine);
    return lines.join("\n    ");
}

}  // namespace

QString SuccessToolTip(const std::string& text, TFloatFormat format) {
    const TStoredBytes stored = StoreInFormat(StrToFloat(text), format);
    QStringList lines;
    lines << QString::fromLatin1(HexPattern(stored));
    lines << "stored value: " + Wrapped(ExactDecimal(stored, format));
    lines << QString("class: %1").arg(ValueClassName(ClassifyPattern(stored, format)));

    QString direct;
    try {
        const TStoredBytes straight = StoreDirectly(text, format);
        if (straight != stored) {
            direct = QString::fromLatin1(HexPattern(straight)) + " = " +
                     Wrapped(ExactDecimal(straight, format));
        }
    } catch (const EOverflow&) {
        direct = QString("beyond the largest %1").arg(FormatLayout(format).name);
    }
    if (!direct.isEmpty()) {
        lines << QString("rounded straight to %1: %2").arg(FormatLayout(format).name, direct);
        lines << "the extended intermediate rounded it the other way";
    }
    return lines.join('\n');
}

QString FailureToolTip(const std::string& text, TFloatFormat format) {
    QString reason = QString::fromLatin1(FailureReason(text, format));
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return reason;
}
