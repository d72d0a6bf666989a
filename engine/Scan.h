// Reading number text, for the engine's own sources: both syntaxes, as a
// prefix (FromChars) or as a whole text (Convert), with the failure named
// where it happens.
#pragma once

#include <floatformats/Convert.h>

#include <cstddef>
#include <cstdint>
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

// The longest number at the start of text.
TScan ScanPrefix(std::string_view text, const TOptions& options);

// The whole text: the number, then blanks, then the end.
TScan ScanWhole(std::string_view text, const TOptions& options);

}  // namespace floatformats::detail
