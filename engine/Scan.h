// Reading number text, for the engine's own sources: both syntaxes, as a
// prefix (FromChars) or as a whole text (Convert), with the failure named
// where it happens.
#pragma once

#include <floatformats/Convert.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Bits.h"

namespace floatformats::detail {

// What a number text stands for.
enum class TKind : std::uint8_t { Decimal, Hexadecimal, Infinity, NaN };

// What a number text stands for, as both scanners read it: the full one
// (ScanPrefix, ScanWhole) and the quick one for plain decimals
// (ScanPlainDecimal).
struct TScan {
    TScan() = default;
    // The digit views start empty at the start of the text they are in.
    explicit TScan(std::string_view text) : intDigits(text.data(), 0), fracDigits(text.data(), 0) {}
    // A short plain decimal, leadingDigits * 10^decimalScale, read up to
    // endIndex (see ScanPlainDecimal). Each field is given, so that a scan
    // made for every text costs a few stores, not a cleared block.
    TScan(std::size_t endIndex, bool isNegative, std::int64_t decimalScale,
          std::uint64_t leadingDigits)
        : negative(isNegative),
          end(endIndex),
          scale(decimalScale),
          leading(leadingDigits),
          exponent10(decimalScale) {}

    // What ScanPlainDecimal gives for a text it leaves to the full scanner.
    static TScan NotRead() {
        TScan scan;
        scan.failure = fkNotANumber;
        return scan;
    }

    TFailure failure = fkNone;  // fkNotANumber or fkExponentTooLarge, or none
    bool negative = false;
    TKind kind = TKind::Decimal;
    bool inexact = false;            // see leading below
    std::uint8_t trailingCount = 0;  // see leading below
    std::size_t position = 0;        // where the failure is
    std::size_t end = 0;             // past the number read
    // Decimal: the value is intDigits fracDigits * 10^scale, the digits read
    // as one integer. Hexadecimal: the same in hexadecimal digits * 2^scale.
    std::string_view intDigits;
    std::string_view fracDigits;
    std::int64_t scale = 0;
    // Decimal: the significant digits as the quick path takes them, read in
    // the same pass: the first (at most 19) as `leading`, the next (at most
    // 19) as `trailing`, trailingCount of them, and the value is
    //     (leading * 10^trailingCount + trailing + rest) * 10^exponent10,
    // 0 <= rest < 1, rest > 0 (inexact) exactly when a digit past those is
    // not zero. When every digit past the leading ones is a zero,
    // trailingCount is 0 and the text is short: leading * 10^exponent10.
    std::uint64_t leading = 0;
    std::uint64_t trailing = 0;
    std::int64_t exponent10 = 0;

    bool isShort() const { return trailingCount == 0; }
};

// Significant digits that TScan::leading holds at most, and TScan::trailing:
// they fit 64 bits.
inline constexpr int kLeadingDigits = 19;

// The significant digits of a decimal as they are read, in order, through
// the integer part and the fraction (see TScan).
struct TDigitReader {
    std::uint64_t leading = 0;
    int count = 0;  // significant digits in leading, at most kLeadingDigits
    std::uint64_t trailing = 0;
    int trailingCount = 0;
    std::int64_t beyond = 0;  // digits past the trailing ones
    bool inexact = false;     // one of them is not zero

    // The digits from p on, past the leading ones; returns the pointer past
    // them.
    const char* ReadPast(const char* p, const char* end);
    // Into the scan, whose value is the digits read * 10^scale.
    void StoreIn(TScan& scan, std::int64_t scale) const {
        scan.leading = leading;
        scan.trailing = trailing;
        scan.trailingCount = static_cast<std::uint8_t>(trailingCount);
        scan.inexact = inexact;
        scan.exponent10 = scale + beyond;
        if (trailing == 0 && !inexact) {  // zeros past the leading digits
            scan.trailingCount = 0;
            scan.exponent10 += trailingCount;
        }
    }
};

inline bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// The eight characters from p on as one little-endian word, for a text
// ending at last that has eight characters: past last the bytes are zero.
[[gnu::always_inline]] inline std::uint64_t EightFrom(const char* p, const char* last) {
    std::uint64_t chunk = 0;
    if (last - p >= 8) {
        std::memcpy(&chunk, p, 8);
        return chunk;
    }
    std::memcpy(&chunk, last - 8, 8);              // the last eight characters of the text
    const auto left = static_cast<int>(last - p);  // 0 to 7
    return left == 0 ? 0 : chunk >> (8 * (8 - left));
}

// How many of the word's bytes are digits before the first that is not.
[[gnu::always_inline]] inline int LeadingDigitBytes(std::uint64_t chunk) {
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it 3.
    // A carry out of the addition only comes from a byte that is not a digit,
    // so the first such byte is found right.
    const std::uint64_t notDigit =
        ((chunk & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
        (((chunk + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u);
    return notDigit == 0 ? 8 : detail::CountTrailingZeros(notDigit) / 8;
}

// The value of the first n (1 to 8) digit bytes of the word: moved to its
// top, the bytes below filled with '0', and combined in pairs, fours and
// eights.
[[gnu::always_inline]] inline std::uint64_t ValueOfDigitBytes(std::uint64_t chunk, int n) {
    chunk = (chunk << (8 * (8 - n))) | ((0x3030303030303030u >> 1) >> (8 * n - 1));
    chunk -= 0x3030303030303030u;
    chunk = chunk * 10 + (chunk >> 8);  // pairs
    chunk = (((chunk & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((chunk >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
            32;
    return chunk & 0xFFFFFFFFu;
}

// The value of eight decimal digits at p, when the next eight characters are
// all digits.
[[gnu::always_inline]] inline bool ReadEightDigits(const char* p, const char* end,
                                                   std::uint64_t& eight) {
    if constexpr (!detail::kLittleEndian)
        return false;
    if (end - p < 8)
        return false;
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, 8);
    if (LeadingDigitBytes(chunk) != 8)
        return false;
    eight = ValueOfDigitBytes(chunk, 8);
    return true;
}

inline constexpr std::uint64_t kPowersOfTenTo8[9] = {1,      10,      100,      1000,     10000,
                                                     100000, 1000000, 10000000, 100000000};

// The digits from p on, appended to value (modulo 2^64); returns the pointer
// past them. Up to eight characters at a time when the text [first, last)
// has eight: the run's end is found in the word, not by a branch a digit.
[[gnu::always_inline]] inline const char* AppendDigits(const char* p, const char* first,
                                                       const char* last, std::uint64_t& value) {
    if (detail::kLittleEndian && last - first >= 8) {
        for (;;) {
            const std::uint64_t chunk = EightFrom(p, last);
            const int n = LeadingDigitBytes(chunk);
            if (n == 0)
                return p;
            value = value * kPowersOfTenTo8[n] + ValueOfDigitBytes(chunk, n);
            p += n;
            if (n < 8)
                return p;
        }
    }
    for (; p != last && IsDigit(*p); ++p)
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    return p;
}

// The exponent of a plain decimal after its mark at p[-1]: a sign and one to
// four digits, below 500 in the window's syntax (whose reading stops there).
// False when it is not that; p is left past it.
[[gnu::always_inline]] inline bool ReadPlainExponent(const char*& p, const char* last,
                                                     TSyntax syntax, std::int64_t& exponent) {
    bool negative = false;
    if (p != last && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == last || !IsDigit(*p))
        return false;
    const char* const digits = p;
    std::int64_t value = 0;
    for (; p != last && IsDigit(*p) && p - digits < 4; ++p)
        value = value * 10 + (*p - '0');
    if ((p != last && IsDigit(*p)) || (syntax == syWindow && value >= 500))
        return false;
    exponent = negative ? -value : value;
    return true;
}

// The most significant digits ScanPlainDecimal takes.
inline constexpr std::ptrdiff_t kPlainDigits = 1000;

// The significant digits of a plain decimal of more than 19 of them, read
// from its integer part and its fraction: the rare part of ScanPlainDecimal,
// out of line. Returned, not stored into
// a scan passed by address, so that the caller's scan can stay in registers.
TDigitReader ReadLongDigits(std::string_view intDigits, std::string_view fracDigits);

// The number at the start of [first, last) when it is a plain decimal: blanks,
// a sign, digits with at most one separator, and an exponent of at most four
// digits (below 500 in the window's syntax), read as ScanPrefix reads it, in
// one pass by a single pointer; the digit views are set for texts of more
// than 19 digits only, which alone need them. For everything else (and for
// texts of more than kPlainDigits significant digits), which ScanPrefix
// decides, a scan failed as not a number (TScan::NotRead): an exponent mark
// without digits, hexadecimal, infinities, NaNs and failures. The scan is
// returned by value, not in a std::optional: made in the caller's place, it
// is not copied, and a copy read back in wide words right after its narrow
// stores measured 3 ns a text slower.
[[gnu::always_inline]] inline TScan ScanPlainDecimal(const char* first, const char* last,
                                                     const TOptions& options) {
    const char* p = first;
    while (p != last && *p == ' ')
        ++p;
    bool negative = false;
    if (p != last) {
        // Without a branch on the sign: it varies from text to text.
        negative = *p == '-';
        p += static_cast<int>(negative || *p == '+');
    }
    if (options.syntax == syC && last - p >= 2 && p[0] == '0' && (p[1] | 0x20) == 'x')
        return TScan::NotRead();
    const char* const start = p;
    while (p != last && *p == '0')  // leading zeros change nothing
        ++p;
    std::uint64_t digits = 0;
    const char* significant = p;
    // The integer part digit by digit (it is mostly short), the fraction
    // eight at a time.
    for (; p != last && IsDigit(*p); ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    const char* const intLast = p;
    std::ptrdiff_t count = p - significant;  // significant digits
    bool anyDigit = p != start;
    const char* fraction = p;
    if (p != last && *p == options.decimalSeparator) {
        fraction = ++p;
        while (count == 0 && p != last && *p == '0')
            ++p;
        significant = p;
        p = AppendDigits(p, first, last, digits);
        count += p - significant;
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit)
        return TScan::NotRead();
    const char* const fracLast = p;
    std::int64_t exponent10 = 0;
    if (p != last && (*p | 0x20) == 'e') {
        ++p;
        if (!ReadPlainExponent(p, last, options.syntax, exponent10))
            return TScan::NotRead();
    }
    const std::int64_t scale = exponent10 - (fracLast - fraction);
    const auto end = static_cast<std::size_t>(p - first);
    if (__builtin_expect(count > kLeadingDigits, 0)) {
        // A text of many digits is left to the full scanner, so that it is
        // read once more, not twice.
        if (count > kPlainDigits)
            return TScan::NotRead();
        TScan scan(end, negative, scale, 0);
        scan.intDigits = std::string_view(start, static_cast<std::size_t>(intLast - start));
        scan.fracDigits = std::string_view(fraction, static_cast<std::size_t>(fracLast - fraction));
        ReadLongDigits(scan.intDigits, scan.fracDigits).StoreIn(scan, scale);
        return scan;
    }
    return TScan(end, negative, scale, digits);
}

// The longest number at the start of text.
TScan ScanPrefix(std::string_view text, const TOptions& options);

// The whole text: the number, then blanks, then the end.
TScan ScanWhole(std::string_view text, const TOptions& options);

}  // namespace floatformats::detail
