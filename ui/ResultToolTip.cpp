#include "ResultToolTip.h"

#include <QStringList>
#include <optional>

#include <floatformats/Explain.h>

using floatformats::CanonicalPattern;
using floatformats::CoefficientMeaning;
using floatformats::ErrorDecimal;
using floatformats::ErrorInUlps;
using floatformats::ExactDecimal;
using floatformats::ExponentMeaning;
using floatformats::NextDown;
using floatformats::NextUp;
using floatformats::ShortenedDecimal;
using floatformats::ShortestDecimal;
using floatformats::TConversion;
using floatformats::ToPattern;
using floatformats::TPattern;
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
// where the words allow; the lines after the first are indented. Words in
// parentheses stay on one line with each other.
QString Wrapped(const QString& line) {
    QStringList words;
    for (const QString& word : line.split(' ')) {
        if (!words.isEmpty() && words.back().count('(') > words.back().count(')'))
            words.back() += QChar::Nbsp + word;
        else
            words << word;
    }
    const QString indent(4, ' ');
    QStringList out;
    QString current;
    for (const QString& word : words) {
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

// A neighbouring value as its shortest text; "none" past E4M3's largest.
QString Neighbour(const std::optional<TPattern>& pattern) {
    return pattern ? Text(ShortestDecimal(*pattern)) : QString("none");
}

// The extended format's encodings that the x87 refuses as operands.
bool IsInvalidOperand(const TPattern& pattern) {
    const floatformats::TValueClass c = pattern.valueClass();
    return c == floatformats::vcUnnormal || c == floatformats::vcPseudoInfinity ||
           c == floatformats::vcPseudoNaN;
}

}  // namespace

ResultToolTips SuccessToolTips(const TConversion& conversion) {
    const TPattern& stored = conversion.stored;
    const QString name = QString::fromLatin1(stored.layout().name);
    QStringList lines;
    lines << QString("%1, %2").arg(Text(stored.hex()), Text(ValueClassName(stored)));
    if (IsInvalidOperand(stored))
        lines << "the x87 takes this pattern as an invalid operand";
    lines << "stored value: " + Value(ExactDecimal(stored));
    // An unnormal or a pseudo-denormal: the pattern of the same value.
    const std::optional<TPattern> canonical = CanonicalPattern(stored);
    if (canonical && *canonical != stored)
        lines << "canonical pattern: " + Text(canonical->hex());
    const TPattern intermediate = ToPattern(conversion.intermediate);
    lines << "x87 intermediate: " + Text(intermediate.hex()) +
                 Equals(Value(ExactDecimal(intermediate)));
    if (conversion.hasDecimal) {
        lines << "error (entered minus stored): " +
                     Value(ErrorDecimal(conversion.decimal, stored)) +
                     Equals(Text(ErrorInUlps(conversion.decimal, stored)) + QChar::Nbsp + "ulp");
    }
    if (stored.isFinite()) {
        lines << QString("next %1 down: %2, up: %3")
                     .arg(name, Neighbour(NextDown(stored)), Neighbour(NextUp(stored)));
    }
    if (conversion.roundedDifferently()) {
        const QString direct =
            conversion.directOverflows
                ? "beyond the largest " + name
                : Text(conversion.direct.hex()) + Equals(Value(ExactDecimal(conversion.direct)));
        lines << QString("rounded straight to %1: %2").arg(name, direct);
        lines << "the extended intermediate rounded it the other way";
    }
    QStringList coefficient;
    for (const std::string& line : CoefficientMeaning(stored))
        coefficient << Text(line);
    return {Lines(lines), Wrapped(Text(ExponentMeaning(stored))), Lines(coefficient)};
}

QString FailureToolTip(const TConversion& conversion) {
    return Wrapped(Sentence(Text(FailureReason(conversion))));
}
