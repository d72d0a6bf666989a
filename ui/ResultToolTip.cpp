#include "ResultToolTip.h"

#include <QRegularExpression>
#include <QStringList>

#include <floatformats/Explain.h>

using floatformats::ClassifyPattern;
using floatformats::CoefficientMeaning;
using floatformats::EConvertError;
using floatformats::EOverflow;
using floatformats::ErrorDecimal;
using floatformats::ErrorInUlps;
using floatformats::ExactDecimal;
using floatformats::ExponentMeaning;
using floatformats::ExtendedHexPattern;
using floatformats::FailureReason;
using floatformats::FormatLayout;
using floatformats::HexPattern;
using floatformats::IsHalfway;
using floatformats::NextDown;
using floatformats::NextUp;
using floatformats::ShortenedDecimal;
using floatformats::ShortestDecimal;
using floatformats::StoreDirectly;
using floatformats::TExtended;
using floatformats::TFloatFormat;
using floatformats::TStoredBytes;
using floatformats::ValueClassName;

namespace {

// Tooltip lines break at spaces before this many characters, so that every
// tooltip stays narrower than the window.
constexpr qsizetype kMaxLineLength = 76;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// An exact value, shortened where it is long.
QString Value(const std::string& positional) {
    return Text(ShortenedDecimal(positional));
}

// " = value": a line may break before the sign, never after it.
QString Equals(const QString& value) {
    return QString(" =") + QChar::Nbsp + value;
}

// One line broken at spaces into lines of at most kMaxLineLength characters
// where the words allow; the lines after the first are indented. The count
// in a shortened value, "(707 more digits)", is never broken.
QString Wrapped(QString line) {
    static const QRegularExpression kLeftOut(R"(\((\d+) more digits\))");
    line.replace(kLeftOut, QString("(\\1") + QChar::Nbsp + "more" + QChar::Nbsp + "digits)");
    const QString indent(4, ' ');
    QStringList out;
    QString current;
    for (const QString& word : line.split(' ')) {
        if (!current.isEmpty() && current.size() + 1 + word.size() > kMaxLineLength) {
            out << current;
            current = indent + word;
        } else {
            current += (current.isEmpty() ? "" : " ") + word;
        }
    }
    out << current;
    return out.join('\n');
}

QString Lines(const QStringList& lines) {
    QStringList wrapped;
    for (const QString& line : lines)
        wrapped << Wrapped(line);
    return wrapped.join('\n');
}

QString Sentence(QString line) {
    if (!line.isEmpty())
        line[0] = line[0].toUpper();
    return line;
}

}  // namespace

ResultToolTips SuccessToolTips(const std::string& text, const TExtended& intermediate,
                               const TStoredBytes& stored, TFloatFormat format) {
    const QString name = QString::fromLatin1(FormatLayout(format).name);
    QStringList lines;
    lines << QString("%1, %2").arg(Text(HexPattern(stored)),
                                   ValueClassName(ClassifyPattern(stored, format)));
    lines << "stored value: " + Value(ExactDecimal(stored, format));
    lines << "x87 intermediate: " + Text(ExtendedHexPattern(intermediate)) +
                 Equals(Value(ExactDecimal(intermediate)));
    lines << "error (entered minus stored): " + Value(ErrorDecimal(text, stored, format)) +
                 Equals(Text(ErrorInUlps(text, stored, format)) + QChar::Nbsp + "ulp");
    lines << QString("next %1 down: %2, up: %3")
                 .arg(name, Text(ShortestDecimal(NextDown(stored, format), format)),
                      Text(ShortestDecimal(NextUp(stored, format), format)));

    // Only an intermediate halfway in the format can round the other way.
    QString direct;
    try {
        const TStoredBytes straight =
            IsHalfway(intermediate, format) ? StoreDirectly(text, format) : stored;
        if (straight != stored)
            direct = Text(HexPattern(straight)) + Equals(Value(ExactDecimal(straight, format)));
    } catch (const EOverflow&) {
        direct = "beyond the largest " + name;
    }
    if (!direct.isEmpty()) {
        lines << QString("rounded straight to %1: %2").arg(name, direct);
        lines << "the extended intermediate rounded it the other way";
    }
    return {Lines(lines), Wrapped(Text(ExponentMeaning(stored, format))),
            Lines(Text(CoefficientMeaning(stored, format)).split("; "))};
}

QString FailureToolTip(const EConvertError& error, const std::string& text) {
    return Wrapped(Sentence(Text(FailureReason(error, text))));
}

QString FailureToolTip(const EOverflow& error) {
    return Wrapped(Sentence(Text(FailureReason(error))));
}
