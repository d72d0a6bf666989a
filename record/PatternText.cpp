// The reader of pattern texts: "0x" and hexadecimal digits, or '0' and '1'
// characters, checked against the format's width and turned into the record
// of a stored pattern. Its reasons name formats, never a face's options.
#include <cstdint>
#include <string>
#include <utility>

#include <floatformats/Pattern.h>
#include <floatformats/Record.h>

namespace floatformats_record {
namespace {

using floatformats::FormatLayout;
using floatformats::TPattern;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A pattern's text without the blanks around it: hexadecimal digits after
// "0x", or the characters '0' and '1'.
struct PatternText {
    bool isHex = false;
    std::string_view digits;
    std::size_t digitsAt = 0;  // the index of the first digit in the input
    std::size_t width = 0;     // in bits
};

PatternText ReadPatternText(std::string_view input) {
    std::string_view pattern = input;
    while (!pattern.empty() && IsBlank(pattern.front()))
        pattern.remove_prefix(1);
    while (!pattern.empty() && IsBlank(pattern.back()))
        pattern.remove_suffix(1);
    PatternText text;
    text.isHex = pattern.size() >= 2 && pattern[0] == '0' && (pattern[1] | 0x20) == 'x';
    text.digits = text.isHex ? pattern.substr(2) : pattern;
    text.digitsAt = static_cast<std::size_t>(text.digits.data() - input.data());
    text.width = text.isHex ? 4 * text.digits.size() : text.digits.size();
    return text;
}

// A problem and the reason that goes with it.
struct Problem {
    PatternProblem kind = PatternProblem::None;
    std::string reason;
};

// Why the text can be no pattern, whatever its format's width; no problem
// when it can be one.
Problem PatternTextProblem(const PatternText& text, bool littleEndian) {
    if (!text.isHex) {
        if (text.digits.empty() || text.digits.find_first_not_of("01") != std::string_view::npos)
            return {PatternProblem::NotAPattern,
                    "a pattern is 0x and hexadecimal digits, or the characters '0' and '1'"};
        if (littleEndian)
            return {PatternProblem::BitsInByteOrder,
                    "little-endian byte order applies to hexadecimal patterns only"};
        return {};
    }
    const std::size_t bad = text.digits.find_first_not_of("0123456789ABCDEFabcdef");
    if (bad != std::string_view::npos)
        return {
            PatternProblem::NotHexadecimal,
            "character " + std::to_string(text.digitsAt + bad + 1) + " is not a hexadecimal digit"};
    if (littleEndian && text.digits.size() % 2 != 0)
        return {PatternProblem::HalfByte,
                "a pattern in little-endian byte order has 2 hexadecimal digits per byte"};
    return {};
}

// Why no format has the text's width: "no format is 3 hexadecimal digits
// wide: give 4, 8, 16, 20 or 32 hexadecimal digits, or 4 times as many bits,
// or name the format".
std::string NoFormatOfWidth(const PatternText& text) {
    const std::string unit = text.isHex ? " hexadecimal digits" : " characters '0' and '1'";
    const std::size_t count = text.isHex ? text.digits.size() : text.width;
    std::string message = "no format is " + std::to_string(count) + unit + " wide: give ";
    const std::vector<TFloatFormat>& formats = WidthDefaults();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            message += i + 1 == formats.size() ? " or " : ", ";
        message += std::to_string((FormatLayout(formats[i]).bits + 3) / 4);
    }
    return message + " hexadecimal digits, or 4 times as many bits, or name the format";
}

// The named formats of a width, in the table's order.
std::vector<TFloatFormat> FormatsOfWidth(std::size_t bits) {
    std::vector<TFloatFormat> formats;
    for (const floatformats::TFormatLayout& row : floatformats::FormatTable) {
        if (row.bits == bits)
            formats.push_back(row.format);
    }
    return formats;
}

// The hint that names them: "; the 8-bit formats are E5M2, E4M3, E4M3FNUZ,
// E5M2FNUZ and E8M0"; "" for none.
std::string NamedFormatsHint(const std::vector<TFloatFormat>& formats, std::size_t bits) {
    if (formats.empty())
        return {};
    std::string hint = "; the " + std::to_string(bits) + "-bit format";
    hint += formats.size() == 1 ? " is " : "s are ";
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            hint += i + 1 == formats.size() ? " and " : ", ";
        hint += FormatLayout(formats[i]).name;
    }
    return hint;
}

// The hexadecimal digits of a pattern of the format: one per 4 bits, the
// first one partly used where the width is no multiple of 4.
std::size_t HexDigits(TFloatFormat format) {
    return (FormatLayout(format).bits + 3) / 4;
}

// Why the text is not of the format's width.
std::string WrongWidth(const PatternText& text, TFloatFormat format) {
    const std::size_t formatBits = FormatLayout(format).bits;
    std::string message = "a " + std::string(FormatLayout(format).name) + " pattern has ";
    message += text.isHex ? std::to_string(HexDigits(format)) + " hexadecimal digits"
                          : std::to_string(formatBits) + " characters '0' and '1'";
    return message;
}

// Why a hexadecimal pattern of the right length is not one of the format:
// its digits run above the format's width (a 6-bit pattern is 0x00 to 0x3F).
std::string AboveWidth(TFloatFormat format) {
    const std::size_t formatBits = FormatLayout(format).bits;
    return "a " + std::string(FormatLayout(format).name) + " pattern has " +
           std::to_string(formatBits) + " bits: 0x" + std::string(HexDigits(format), '0') + " to " +
           TPattern(format, ~std::uint64_t{0}, ~std::uint64_t{0}).hex();
}

// A hexadecimal digit's value.
unsigned HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Hexadecimal digits of bytes in memory order, where the last byte is the
// most significant, put most significant byte first. Two digits per byte.
std::string BigEndianDigits(std::string_view digits) {
    std::string ordered(digits);
    for (std::size_t i = 0; i < ordered.size(); i += 2) {
        ordered[i] = digits[digits.size() - i - 2];
        ordered[i + 1] = digits[digits.size() - i - 1];
    }
    return ordered;
}

// A pattern of up to 128 bits as its two words, filled from the most
// significant end.
struct PatternWords {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    // Shifts in `bits` (1 to 4) bits of `value` at the least significant end.
    void Push(unsigned value, int bits) {
        high = (high << bits) | (low >> (64 - bits));
        low = (low << bits) | value;
    }
};

// The words of a text already checked (see PatternTextProblem) and of the
// format's width.
PatternWords ReadPatternWords(const PatternText& text, bool littleEndian) {
    PatternWords words;
    if (!text.isHex) {
        for (const char bit : text.digits)
            words.Push(static_cast<unsigned>(bit - '0'), 1);
        return words;
    }
    const std::string ordered =
        littleEndian ? BigEndianDigits(text.digits) : std::string(text.digits);
    for (const char c : ordered)
        words.Push(HexDigitValue(c), 4);
    return words;
}

}  // namespace

const std::vector<TFloatFormat>& WidthDefaults() {
    static const std::vector<TFloatFormat> formats = {
        floatformats::ffHalf, floatformats::ffSingle, floatformats::ffDouble,
        floatformats::ffExtended, floatformats::ffBinary128};
    return formats;
}

std::optional<TFloatFormat> FormatOfWidth(std::size_t bits) {
    for (const TFloatFormat format : WidthDefaults()) {
        if (FormatLayout(format).bits == bits)
            return format;
    }
    return std::nullopt;
}

Record DecodePattern(std::string_view input, std::optional<TFloatFormat> chosen,
                     bool littleEndian) {
    const PatternText text = ReadPatternText(input);
    const std::optional<TFloatFormat> format = chosen ? chosen : FormatOfWidth(text.width);
    // A pattern that cannot be read is still a decoded input: it has no
    // intermediate or direct rounding, as no text was converted.
    const auto badPattern = [&](Problem problem) {
        Record failed;
        failed.input = std::string(input);
        failed.format = format;
        failed.decoded = true;
        failed.patternProblem = problem.kind;
        failed.badPattern = std::move(problem.reason);
        return failed;
    };
    Problem problem = PatternTextProblem(text, littleEndian);
    if (problem.kind != PatternProblem::None)
        return badPattern(std::move(problem));
    if (!format) {
        Record failed = badPattern({PatternProblem::NoFormatOfWidth, NoFormatOfWidth(text)});
        failed.widthFormats = FormatsOfWidth(text.width);
        failed.hint = NamedFormatsHint(failed.widthFormats, text.width);
        return failed;
    }
    // In little-endian order, the digits are those of whole bytes.
    const std::size_t bits = FormatLayout(*format).bits;
    const bool rightWidth = !text.isHex ? text.width == bits
                            : littleEndian && bits % 8 != 0
                                ? text.width == (bits + 7) / 8 * 8
                                : text.digits.size() == HexDigits(*format);
    if (!rightWidth)
        return badPattern({PatternProblem::WrongWidth, WrongWidth(text, *format)});

    const PatternWords words = ReadPatternWords(text, littleEndian);
    const TPattern masked(*format, words.low, words.high);
    if (masked.low() != words.low || masked.high() != words.high)
        return badPattern({PatternProblem::AboveWidth, AboveWidth(*format)});

    Record record;
    record.input = std::string(input);
    record.format = *format;
    record.decoded = true;
    record.ok = true;
    record.conversion.format = *format;
    record.conversion.stored = masked;
    record.conversion.direct = masked;
    return record;
}

}  // namespace floatformats_record
