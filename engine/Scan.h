// Reading number text, for the engine's own sources: both syntaxes, as a
// prefix (FromChars) or as a whole text (Convert), with the failure named
// where it happens.
#pragma once

#include <floatformats/Convert.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace floatformats::detail {

// What a number text stands for.
enum class TKind { Decimal, Hexadecimal, Infinity, NaN };

struct TScan {
    // The digit views start empty at the start of the text they are in.
    explicit TScan(std::string_view text) : intDigits(text.data(), 0), fracDigits(text.data(), 0) {}

    TFailure failure = fkNone;  // fkNotANumber or fkExponentTooLarge, or none
    std::size_t position = 0;   // where the failure is
    std::size_t end = 0;        // past the number read
    bool negative = false;
    TKind kind = TKind::Decimal;
    // Decimal: the value is intDigits fracDigits * 10^scale, the digits read
    // as one integer. Hexadecimal: the same in hexadecimal digits * 2^scale.
    std::string_view intDigits;
    std::string_view fracDigits;
    std::int64_t scale = 0;
    // Decimal: the first (at most 19) significant digits as one integer, read
    // in the same pass. When short, every digit after them is a zero and the
    // value is leading * 10^(scale + zerosPast); otherwise a 20th significant
    // digit is not zero and only the digits above tell the value.
    std::uint64_t leading = 0;
    std::int64_t zerosPast = 0;
    bool isShort = true;
};

// Significant digits that TScan::leading holds at most: they fit 64 bits.
inline constexpr int kLeadingDigits = 19;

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
    return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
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
    if constexpr (std::endian::native != std::endian::little)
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
    if (std::endian::native == std::endian::little && last - first >= 8) {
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

// A plain decimal: digits * 10^exponent10 with at most 19 significant
// digits, read in one pass by a single pointer.
struct TPlainDecimal {
    const char* end = nullptr;  // past the number
    std::uint64_t digits = 0;
    std::int64_t exponent10 = 0;
    bool negative = false;
};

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

// The number at the start of [first, last) when it is a plain decimal: blanks, a
// sign, digits with at most one separator, and an exponent of at most four
// digits (below 500 in the window's syntax), as ScanPrefix reads it. False
// for everything else, which ScanPrefix decides: more than 19 significant
// digits, an exponent mark without digits, hexadecimal, infinities, NaNs and
// failures.
[[gnu::always_inline]] inline bool ScanPlainDecimal(const char* first, const char* last,
                                                    const TOptions& options, TPlainDecimal& out) {
    const char* p = first;
    while (p != last && *p == ' ')
        ++p;
    if (p != last) {
        // Without a branch on the sign: it varies from text to text.
        out.negative = *p == '-';
        p += static_cast<int>(out.negative || *p == '+');
    }
    if (options.syntax == syC && last - p >= 2 && p[0] == '0' && (p[1] | 0x20) == 'x')
        return false;
    const char* const start = p;
    while (p != last && *p == '0')  // leading zeros change nothing
        ++p;
    std::uint64_t digits = 0;
    const char* significant = p;
    // The integer part digit by digit (it is mostly short), the fraction
    // eight at a time.
    for (; p != last && IsDigit(*p); ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    std::ptrdiff_t count = p - significant;  // significant digits
    bool anyDigit = p != start;
    std::int64_t exponent10 = 0;
    if (p != last && *p == options.decimalSeparator) {
        const char* const fraction = ++p;
        while (count == 0 && p != last && *p == '0')
            ++p;
        significant = p;
        p = AppendDigits(p, first, last, digits);
        count += p - significant;
        anyDigit = anyDigit || p != fraction;
        exponent10 = fraction - p;
    }
    if (!anyDigit || count > kLeadingDigits)
        return false;
    if (p != last && (*p | 0x20) == 'e') {
        std::int64_t exponent = 0;
        ++p;
        if (!ReadPlainExponent(p, last, options.syntax, exponent))
            return false;
        exponent10 += exponent;
    }
    out.end = p;
    out.digits = digits;
    out.exponent10 = exponent10;
    return true;
}

// The longest number at the start of text.
TScan ScanPrefix(std::string_view text, const TOptions& options);

// The whole text: the number, then blanks, then the end.
TScan ScanWhole(std::string_view text, const TOptions& options);

}  // namespace floatformats::detail
