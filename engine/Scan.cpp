#include "Scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace floatformats::detail {
namespace {

// Window syntax: exponent digits are read until the running value reaches this.
constexpr std::int64_t kExponentReadLimit = 500;
// C syntax: exponents are read in full, and saturate here, far beyond every
// format's range whatever the digits.
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

bool IsHexDigit(char c) {
    const auto lower = static_cast<char>(c | 0x20);
    return IsDigit(c) || (lower >= 'a' && lower <= 'f');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

// Whether text at i starts with word, in any case.
bool StartsWithWord(std::string_view text, std::size_t i, std::string_view word) {
    if (text.size() - i < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (Lower(text[i + k]) != word[k])
            return false;
    }
    return true;
}

// The optional exponent at text[i], for the window's grammar: 'e' or 'E', an
// optional sign, digits (possibly none). Reading stops right after the digit
// that brings the value to the limit or more; a digit left over is a failure.
bool ReadWindowExponent(std::string_view text, std::size_t& i, std::int64_t& exponent,
                        TScan& scan) {
    const std::size_t n = text.size();
    exponent = 0;
    if (i >= n || (text[i] != 'e' && text[i] != 'E'))
        return true;
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    while (i < n && IsDigit(text[i]) && exponent < kExponentReadLimit) {
        exponent = exponent * 10 + (text[i] - '0');
        ++i;
    }
    if (negative)
        exponent = -exponent;
    if (i < n && IsDigit(text[i])) {
        scan.failure = fkExponentTooLarge;
        scan.position = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        scan.end = i;
        return false;
    }
    return true;
}

// The optional exponent at text[i], as C reads it: the mark, an optional
// sign and at least one digit; without a digit the mark is not read.
std::int64_t ReadCExponent(std::string_view text, std::size_t& i, char mark) {
    const std::size_t n = text.size();
    if (i >= n || Lower(text[i]) != mark)
        return 0;
    std::size_t j = i + 1;
    bool negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
        negative = text[j] == '-';
        ++j;
    }
    if (j >= n || !IsDigit(text[j]))
        return 0;
    std::int64_t exponent = 0;
    for (; j < n && IsDigit(text[j]); ++j) {
        if (exponent < kExponentSaturation)
            exponent = exponent * 10 + (text[j] - '0');
    }
    i = j;
    return negative ? -exponent : exponent;
}

// The decimal digits from text[i] on, added to the reader; returns the index
// past them. The reader is a local: the characters read could alias a
// TScan's fields.
[[gnu::always_inline]] inline std::size_t ReadDecimalDigits(std::string_view text, std::size_t i,
                                                            TDigitReader& reader) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + i;
    std::uint64_t value = reader.leading;
    int count = reader.count;
    if (count == 0) {
        while (p != end && *p == '0')  // leading zeros change nothing
            ++p;
    }
    std::uint64_t eight = 0;
    while (count <= kLeadingDigits - 8 && ReadEightDigits(p, end, eight)) {
        value = value * 100000000u + eight;
        p += 8;
        count += 8;
    }
    // The rest one by one, up to the digit that fills the 19.
    const char* const stop = p + std::min<std::ptrdiff_t>(end - p, kLeadingDigits - count);
    const char* const from = p;
    for (; p != stop && IsDigit(*p); ++p)
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    count += static_cast<int>(p - from);
    if (p != end && IsDigit(*p))
        p = reader.ReadPast(p, end);
    reader.leading = value;
    reader.count = count;
    return static_cast<std::size_t>(p - begin);
}

template <typename IsDigitOf>
std::size_t SkipDigits(std::string_view text, std::size_t i, IsDigitOf isDigit) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// "inf", "infinity", "nan" or "nan(chars)" at text[i], in any case; false
// when none starts there.
bool ScanSpecial(std::string_view text, std::size_t i, TScan& scan) {
    const std::size_t n = text.size();
    if (StartsWithWord(text, i, "inf")) {
        scan.kind = TKind::Infinity;
        scan.end = i + (StartsWithWord(text, i, "infinity") ? 8 : 3);
        return true;
    }
    if (!StartsWithWord(text, i, "nan"))
        return false;
    scan.kind = TKind::NaN;
    scan.end = i + 3;
    if (scan.end < n && text[scan.end] == '(') {
        const auto isNanChar = [](char c) {
            return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '_';
        };
        const std::size_t j = SkipDigits(text, scan.end + 1, isNanChar);
        if (j < n && text[j] == ')')
            scan.end = j + 1;
    }
    return true;
}

// C syntax past the sign: infinity, NaN, hexadecimal or decimal.
void ScanC(std::string_view text, std::size_t i, char separator, TScan& scan) {
    if (ScanSpecial(text, i, scan))
        return;
    const std::size_t n = text.size();
    const bool hex = n - i >= 2 && text[i] == '0' && Lower(text[i + 1]) == 'x' &&
                     ((i + 2 < n && IsHexDigit(text[i + 2])) ||
                      (i + 3 < n && text[i + 2] == separator && IsHexDigit(text[i + 3])));
    if (hex) {
        scan.kind = TKind::Hexadecimal;
        i += 2;
    }
    TDigitReader reader;
    const auto skip = [&](std::size_t from) {
        return hex ? SkipDigits(text, from, IsHexDigit) : ReadDecimalDigits(text, from, reader);
    };
    const std::size_t start = i;
    i = skip(i);
    scan.intDigits = std::string_view(text.data() + start, i - start);
    if (i < n && text[i] == separator) {
        const std::size_t fracStart = i + 1;
        const std::size_t fracEnd = skip(fracStart);
        if (fracEnd > fracStart || !scan.intDigits.empty()) {
            scan.fracDigits = std::string_view(text.data() + fracStart, fracEnd - fracStart);
            i = fracEnd;
        }
    }
    if (scan.intDigits.empty() && scan.fracDigits.empty()) {
        scan.failure = fkNotANumber;
        scan.position = i;
        return;
    }
    const std::int64_t exponent = ReadCExponent(text, i, hex ? 'p' : 'e');
    const auto fraction = static_cast<std::int64_t>(scan.fracDigits.size());
    scan.scale = exponent - (hex ? 4 * fraction : fraction);
    if (!hex)
        reader.StoreIn(scan, scan.scale);
    scan.end = i;
}

}  // namespace

const char* TDigitReader::ReadPast(const char* p, const char* end) {
    const char* const stop = p + std::min<std::ptrdiff_t>(end - p, kLeadingDigits - trailingCount);
    const char* const from = p;
    for (; p != stop && IsDigit(*p); ++p)
        trailing = trailing * 10 + static_cast<std::uint64_t>(*p - '0');
    trailingCount += static_cast<int>(p - from);
    // The rest, in one pass: such runs can be long.
    const char* const rest = p;
    bool nonzero = false;
    for (; p != end && IsDigit(*p); ++p)
        nonzero = nonzero || *p != '0';
    beyond += p - rest;
    inexact = inexact || nonzero;
    return p;
}

TDigitReader ReadLongDigits(std::string_view intDigits, std::string_view fracDigits) {
    TDigitReader reader;
    ReadDecimalDigits(intDigits, 0, reader);
    ReadDecimalDigits(fracDigits, 0, reader);
    return reader;
}

TScan ScanPrefix(std::string_view text, const TOptions& options) {
    TScan scan(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n) {
        // Without a branch on the sign: it varies from text to text.
        scan.negative = text[i] == '-';
        i += static_cast<std::size_t>(scan.negative || text[i] == '+');
    }
    if (options.syntax == syC) {
        ScanC(text, i, options.decimalSeparator, scan);
        return scan;
    }
    TDigitReader reader;
    const std::size_t mantissaStart = i;
    i = ReadDecimalDigits(text, i, reader);
    scan.intDigits = std::string_view(text.data() + mantissaStart, i - mantissaStart);
    if (i < n && text[i] == options.decimalSeparator) {
        const std::size_t fracStart = ++i;
        i = ReadDecimalDigits(text, i, reader);
        scan.fracDigits = std::string_view(text.data() + fracStart, i - fracStart);
    }
    if (i == mantissaStart) {  // neither a digit nor the separator
        scan.failure = fkNotANumber;
        scan.position = i;
        return scan;
    }
    std::int64_t exponent = 0;
    if (!ReadWindowExponent(text, i, exponent, scan))
        return scan;
    scan.scale = exponent - static_cast<std::int64_t>(scan.fracDigits.size());
    reader.StoreIn(scan, scan.scale);
    scan.end = i;
    return scan;
}

TScan ScanWhole(std::string_view text, const TOptions& options) {
    TScan scan = ScanPrefix(text, options);
    if (scan.failure != fkNone)
        return scan;
    std::size_t i = scan.end;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size()) {
        scan.failure = fkNotANumber;
        scan.position = i;
    }
    return scan;
}

}  // namespace floatformats::detail
