#include "ResultToolTips.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <floatformats/Explain.h>

namespace floatformats::form {

namespace {

// Tooltip lines break at spaces before this many characters, so that every
// tooltip stays narrower than the window.
constexpr std::size_t kMaxLineLength = 76;

// U+00A0 NO-BREAK SPACE in UTF-8.
constexpr std::string_view kNbsp = "\xC2\xA0";

// Characters, not bytes: the tooltips are UTF-8.
std::size_t Length(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// An exact value, shortened where it is long.
std::string Value(const std::string& positional) {
    return ShortenedDecimal(positional);
}

// " = value": a line may break before the sign, never after it.
std::string Equals(const std::string& value) {
    return " =" + std::string(kNbsp) + value;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// One line broken at spaces into lines of at most kMaxLineLength characters
// where the words allow; the lines after the first are indented. Words in
// parentheses stay on one line with each other.
std::string Wrapped(std::string_view line) {
    std::vector<std::string> words;
    for (std::string& word : Split(line, ' ')) {
        if (!words.empty() && std::count(words.back().begin(), words.back().end(), '(') >
                                  std::count(words.back().begin(), words.back().end(), ')'))
            words.back() += std::string(kNbsp) + word;
        else
            words.push_back(std::move(word));
    }
    const std::string indent(4, ' ');
    std::vector<std::string> out;
    std::string current;
    for (const std::string& word : words) {
        if (!current.empty() && Length(current) + 1 + Length(word) > kMaxLineLength) {
            out.push_back(current);
            current = indent + word;
        } else {
            current += (current.empty() ? "" : " ") + word;
        }
    }
    out.push_back(current);
    return Joined(out);
}

std::string Lines(const std::vector<std::string>& lines) {
    std::vector<std::string> wrapped;
    wrapped.reserve(lines.size());
    for (const std::string& line : lines)
        wrapped.push_back(Wrapped(line));
    return Joined(wrapped);
}

std::string Sentence(std::string line) {
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

// A neighbouring value as its shortest text; "none" past E4M3's largest.
std::string Neighbour(const std::optional<TPattern>& pattern) {
    return pattern ? ShortestDecimal(*pattern) : std::string("none");
}

// The extended format's encodings that the x87 refuses as operands.
bool IsInvalidOperand(const TPattern& pattern) {
    const TValueClass c = pattern.valueClass();
    return c == vcUnnormal || c == vcPseudoInfinity || c == vcPseudoNaN;
}

// The x87 exception flags of both steps, and, where a step underflowed,
// what that means: the surprise is a value stored inexactly because it is
// tiny.
void AddFlags(const TConversion& conversion, const std::string& name,
              std::vector<std::string>& lines) {
    const std::string flags = FlagNames(conversion.flags(), ", ");
    lines.push_back("x87 flags: " + (flags.empty() ? std::string("none") : flags));
    const auto underflow = [&lines](TFlags step, const std::string& format) {
        if ((step & flUnderflow) != 0)
            lines.push_back("underflow: the value is tiny (below the smallest normal " + format +
                            ") and " + format + " cannot hold it exactly");
    };
    underflow(conversion.extendedFlags, "extended");
    underflow(conversion.formatFlags, name);
}

}  // namespace

TResultToolTips SuccessToolTips(const TConversion& conversion) {
    const TPattern& stored = conversion.stored;
    const std::string name = stored.layout().name;
    std::vector<std::string> lines;
    lines.push_back(stored.hex() + ", " + ValueClassName(stored));
    if (IsInvalidOperand(stored))
        lines.emplace_back("the x87 takes this pattern as an invalid operand");
    lines.push_back("stored value: " + Value(ExactDecimal(stored)));
    // An unnormal or a pseudo-denormal: the pattern of the same value.
    const std::optional<TPattern> canonical = CanonicalPattern(stored);
    if (canonical && *canonical != stored)
        lines.push_back("canonical pattern: " + canonical->hex());
    const TPattern intermediate = ToPattern(conversion.intermediate);
    lines.push_back("x87 intermediate: " + intermediate.hex() +
                    Equals(Value(ExactDecimal(intermediate))));
    if (conversion.hasDecimal) {
        // None for a value that is not finite.
        const std::optional<std::string> error = ErrorDecimal(conversion.decimal, stored);
        const std::optional<std::string> ulps = ErrorInUlps(conversion.decimal, stored);
        if (error && ulps) {
            lines.push_back("error (entered minus stored): " + Value(*error) +
                            Equals(*ulps + std::string(kNbsp) + "ulp"));
        }
    }
    if (stored.isFinite()) {
        lines.push_back("next " + name + " down: " + Neighbour(NextDown(stored)) +
                        ", up: " + Neighbour(NextUp(stored)));
    }
    if (conversion.roundedDifferently()) {
        const std::string direct =
            conversion.directOverflows
                ? BeyondLargest(stored.format())
                : conversion.direct.hex() + Equals(Value(ExactDecimal(conversion.direct)));
        lines.push_back("rounded straight to " + name + ": " + direct);
        lines.emplace_back("the extended intermediate rounded it the other way");
    }
    AddFlags(conversion, name, lines);
    const TCoefficientMeaning coefficient = CoefficientMeaning(stored);
    std::vector<std::string> coefficientLines = {coefficient.significand};
    if (coefficient.formula)
        coefficientLines.push_back(*coefficient.formula);
    return {Lines(lines), Wrapped(ExponentMeaning(stored)), Lines(coefficientLines)};
}

std::string FailureToolTip(const TConversion& conversion) {
    return Wrapped(Sentence(FailureReason(conversion)));
}

}  // namespace floatformats::form
