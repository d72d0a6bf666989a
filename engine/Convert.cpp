// The conversion's orchestration: each entry (Convert, FromChars into a
// format or a native type) scans its text once, tries the quick roundings,
// and leaves the rest to ConvertScanned, which takes the exact path where it
// must (ExactPath.h).
#include <floatformats/Convert.h>
#include <floatformats/NumberText.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "Binary.h"
#include "Bits.h"
#include "DecimalRounding.h"
#include "ExactPath.h"
#include "FastPath.h"
#include "Overflow.h"
#include "Scan.h"
#include "Uint128.h"

namespace floatformats {
namespace {

using detail::TBinary;
using detail::TKind;
using detail::TRounded;
using detail::TScan;
using detail::TUint128;

// x * y modulo 2^128.
TUint128 MultiplyLow(const TUint128& x, const TUint128& y) {
    TUint128 product = detail::Multiply(x.low, y.low);
    product.high += x.low * y.high + x.high * y.low;
    return product;
}

// x / 2^k for the largest k that leaves it whole (x not zero).
TUint128 OddPart(const TUint128& x) {
    return detail::ShiftRight(x, x.low != 0 ? detail::CountTrailingZeros(x.low)
                                            : 64 + detail::CountTrailingZeros(x.high));
}

// 5's inverse modulo 2^128, and the largest multiple of 5 below 2^128 divided
// by 5: a number n is a multiple of 5 exactly when n times the inverse
// (modulo 2^128) is at most that, and the product is then n / 5.
constexpr TUint128 kInverseOfFive{0xCCCCCCCCCCCCCCCCu, 0xCCCCCCCCCCCCCCCDu};
constexpr TUint128 kFifthOfAll{0x3333333333333333u, 0x3333333333333333u};

// Whether D * 10^q is exact in 64 bits, for D below 10^38 that does not end
// in a zero: D * 10^q = odd(D) * 5^q * 2^(q + twos) must have an odd part
// below 2^64. For q >= 0 that is odd(D) * 5^q (none past q = 27: 5^28 >
// 2^64); for q < 0, 5^-q must divide D (none past -q = 54: 5^55 > 10^38),
// and the quotient's odd part fit 64 bits.
bool LongDecimalIsExact(TUint128 digits, std::int64_t q) {
    if (q >= 0) {
        if (q >= static_cast<std::int64_t>(detail::kFivePowers.size()))
            return false;
        const TUint128 odd = OddPart(digits);
        return odd.high == 0 && odd.low <= detail::kFivePowers[static_cast<std::size_t>(q)].limit;
    }
    if (q < -54)
        return false;
    for (std::int64_t k = q; k < 0; ++k) {
        const TUint128 quotient = MultiplyLow(digits, kInverseOfFive);
        if (kFifthOfAll < quotient)
            return false;
        digits = quotient;
    }
    return OddPart(digits).high == 0;
}

// The first rounding's inexact flag for a decimal of more than 38
// significant digits, N * 10^q (N ending in a nonzero digit d, N >= 10^38 >
// 2^126), from its last digits; empty where only the exact path can tell.
// Exact needs N * 10^q = m * 2^e with m odd below 2^64. For q >= 0: m =
// odd(N) * 5^q, so N must be even, q at most 27, and 2^63 must divide N (else
// odd(N) >= 2^126 / 2^62); N's last 63 digits tell that (10^63 is a multiple
// of 2^63). For q < 0: 5^-q must divide N, so d is 5 and 5^j divides N's last
// j digits (10^j is a multiple of 5^j) for every j up to -q, of which the
// first 19 are read.
std::optional<bool> ManyDigitsFirstRoundingInexact(const TScan& scan) {
    const std::string_view whole = scan.intDigits;
    const std::string_view fraction = scan.fracDigits;
    const std::size_t n = whole.size() + fraction.size();
    const auto digit = [&](std::size_t i) {
        return static_cast<unsigned>((i < whole.size() ? whole[i] : fraction[i - whole.size()]) -
                                     '0');
    };
    std::size_t last = n;  // past N's last digit
    while (last != 0 && digit(last - 1) == 0)
        --last;
    if (last == 0)
        return std::nullopt;
    const std::int64_t q = scan.scale + static_cast<std::int64_t>(n - last);
    const unsigned d = digit(last - 1);
    if (q >= 0) {
        if (d % 2 == 1 || q >= static_cast<std::int64_t>(detail::kFivePowers.size()))
            return true;
        std::uint64_t low = 0;  // N modulo 2^64
        for (std::size_t i = last - std::min<std::size_t>(last, 63); i != last; ++i)
            low = low * 10 + digit(i);
        if ((low << 1) != 0)
            return true;
        return std::nullopt;
    }
    if (d != 5)
        return true;
    // 5^j divides N's last j digits, L_j (below 10^19 up to j = 19), for each
    // j up to -q: most texts fail at j = 2 or 3.
    const auto most = static_cast<std::size_t>(std::min<std::int64_t>(-q, detail::kLeadingDigits));
    std::uint64_t lastDigits = 0;
    std::uint64_t ten = 1;
    std::uint64_t five = 1;
    for (std::size_t j = 1; j <= std::min(most, last); ++j) {
        lastDigits += digit(last - j) * ten;
        ten *= 10;
        five *= 5;
        if (lastDigits % five != 0)
            return true;
    }
    return std::nullopt;
}

// FirstRoundingInexact's long decimals (see there), out of line. Up to 38
// significant digits, D * 10^q is read whole (LongDecimalIsExact); past them
// the last digits tell most texts.
std::optional<bool> LongFirstRoundingInexact(const TScan& scan) {
    if (scan.inexact)
        return ManyDigitsFirstRoundingInexact(scan);
    if (scan.trailing == 0)
        return std::nullopt;
    std::uint64_t trailing = scan.trailing;
    int count = scan.trailingCount;
    std::int64_t q = scan.exponent10;
    while (trailing % 10 == 0) {
        trailing /= 10;
        --count;
        ++q;
    }
    // A fraction must end in 5, and past one place in 25 or 75: D's last two
    // digits tell most texts before the 128-bit arithmetic.
    if (q < 0) {
        const std::uint64_t lastTwo =
            count >= 2 ? trailing % 100 : (scan.leading % 10) * 10 + trailing;
        if (lastTwo % (q == -1 ? 5 : 25) != 0)
            return true;
    }
    const TUint128 digits =
        detail::Multiply(scan.leading, detail::fast::kTens[static_cast<std::size_t>(count)]) +
        TUint128{0, trailing};
    return !LongDecimalIsExact(digits, q);
}

// Whether the first rounding of a decimal (see TScan) is inexact, decided
// from its digits alone; empty where only the exact path can tell. A short
// decimal fits 64 bits or not (ShortDecimalIsExact); a long one, see
// LongFirstRoundingInexact.
[[gnu::always_inline]] inline std::optional<bool> FirstRoundingInexact(const TScan& scan) {
    if (scan.isShort())
        return !detail::ShortDecimalIsExact(scan.leading, scan.exponent10);
    return LongFirstRoundingInexact(scan);
}

// Whether the quick first rounding's flags are its inexact one alone: its
// results are normal, and only the smallest normal value, inexact, may come
// from a tiny value (see TFlag), which the exact path decides.
bool QuickFlagsSuffice(const TBinary& value, bool inexact) {
    constexpr TBinary kSmallestNormal{false, std::uint64_t{1} << 63,
                                      1 - TExtended::kBias - TExtended::kFractionBits, false};
    return !inexact || value.exponent != kSmallestNormal.exponent ||
           value.significand != kSmallestNormal.significand;
}

// The quick first rounding of a decimal, text to extended, with its flags;
// false where the exact path must decide either.
[[gnu::always_inline]] inline bool QuickFirstRounding(const TScan& decimal, TRounding rounding,
                                                      TExtended& extended, TFlags& flags) {
    if (!detail::FastExtended(decimal, rounding, extended))
        return false;
    const std::optional<bool> inexact = FirstRoundingInexact(decimal);
    if (!inexact || !QuickFlagsSuffice(detail::BinaryOf(extended), *inexact))
        return false;
    flags = *inexact ? TFlags{flInexact} : 0;
    return true;
}

// The first rounding, text to extended, for a finite text, and the flags it
// raises; empty when the value is beyond the extended range.
std::optional<TExtended> ToExtended(const TScan& scan, TRounding rounding, TFlags& flags) {
    if (TExtended quick;
        scan.kind == TKind::Decimal && QuickFirstRounding(scan, rounding, quick, flags))
        return quick;
    return detail::ExactExtended(scan, rounding, flags);
}

// The text rounded once, straight to the format: a decimal by the quick
// truncation where the format has fewer than 64 bits, the extended format by
// the first rounding, else the exact value.
TRounded Direct(const TScan& scan, TFloatFormat format, TRounding rounding) {
    const TFormatLayout layout = FieldLayout(format);
    const int precision = layout.precision();
    if (scan.kind == TKind::Decimal && precision < TExtended::kPrecision) {
        if (TBinary truncated; detail::FastTruncated(scan, precision, truncated))
            return detail::RoundToFormat(truncated, layout, rounding);
    }
    if (TExtended quick; format == ffExtended && scan.kind == TKind::Decimal) {
        if (TFlags flags = 0; QuickFirstRounding(scan, rounding, quick, flags))
            return {ToPattern(quick), false, flags};
    }
    return detail::ExactStraight(scan, format, rounding);
}

// Whether the extended value lies exactly halfway between two neighbouring
// values of a format no wider than 64 bits. Only then can rounding to nearest
// straight to the format give another result than the x87 way: the format's
// values and midpoints are all extended values, so otherwise the decimal and
// its extended value round alike.
bool IsHalfway(const TExtended& value, TFloatFormat format) {
    if (value.significand == 0 || value.exponent == 0x7FFF)
        return false;
    const TFormatLayout layout = FieldLayout(format);
    const TBinary b = detail::BinaryOf(value);
    const int length = 64 - detail::CountLeadingZeros(b.significand);
    const std::int64_t lead = b.exponent + length - 1;
    const std::int64_t quantum =
        std::max<std::int64_t>(lead, layout.minExponent()) - (layout.precision() - 1);
    const std::int64_t shift =
        quantum - b.exponent;  // significand bits below the format's last place
    if (shift <= 0 || shift > 64)
        return false;
    const std::uint64_t rest =
        shift == 64 ? b.significand : b.significand & ((std::uint64_t{1} << shift) - 1);
    return rest == std::uint64_t{1} << (shift - 1);
}

// The flags of the direct rounding where it gives the x87 way's result: it
// is inexact where either step is, beyond the format where the second is,
// and tiny where the second step is or, exact, gives a subnormal or zero.
TFlags DirectFlagsOfTheSameResult(TFlags first, const TRounded& second) {
    const bool inexact = ((first | second.flags) & flInexact) != 0;
    const bool secondTiny =
        (second.flags & flUnderflow) != 0 ||
        ((second.flags & flInexact) == 0 && second.pattern.biasedExponent() == 0);
    return second.flags | detail::RoundingFlags(inexact, secondTiny);
}

// Where a text that is not a number breaks: at a character, or at its end.
void SetBreak(std::string_view text, TConversion& c) {
    if (c.position < text.size()) {
        c.breakAt = bkCharacter;
        c.breakCharacter = text[c.position];
    } else {
        c.breakAt = text.find_first_not_of(' ') == std::string_view::npos ? bkEmpty : bkEnd;
    }
}

// The x87 way of a finite text into c: the intermediate and the flags of both
// steps. Returns the stored result: the intermediate narrowed to the format,
// or, beyond the extended range, the masked response of an overflow; the
// second step's flags are then those of narrowing what the x87 holds, its
// own masked response (an infinity, or the largest finite value toward
// zero).
struct TX87Way {
    TRounded stored;
    bool beyondExtended = false;
};

TX87Way X87Way(const TScan& scan, TConversion& c) {
    const TRounding rounding = c.options.rounding;
    const std::optional<TExtended> intermediate = ToExtended(scan, rounding, c.extendedFlags);
    if (intermediate) {
        c.intermediate = *intermediate;
        const TRounded stored = detail::Narrow(*intermediate, c.format, rounding);
        c.formatFlags = stored.flags;
        return {stored, false};
    }
    const TExtended held =
        ToExtended(detail::MaskedOverflow(ffExtended, scan.negative, rounding).pattern);
    c.formatFlags = detail::Narrow(held, c.format, rounding).flags;
    return {detail::MaskedOverflow(c.format, scan.negative, rounding), true};
}

// The one way from a scanned text to its whole conversion: the x87
// intermediate, the stored pattern, the direct rounding and the failure, of
// which `parts` says what the caller needs. Every text the quick lanes leave
// ends here. The scan comes by value: a scan passed by address would be kept
// in memory in the quick lane that made it.
TConversion ConvertScanned(TScan scan, std::string_view text, TFloatFormat format,
                           const TOptions& options, TParts parts) {
    TConversion c;
    c.format = format;
    c.options = options;
    c.stored = c.direct = TPattern(format);
    if (scan.failure != fkNone) {
        c.failure = scan.failure;
        c.position = scan.position;
        SetBreak(text, c);
        return c;
    }
    const TRounding rounding = options.rounding;
    if (scan.kind == TKind::Infinity || scan.kind == TKind::NaN) {
        c.intermediate =
            ToExtended(scan.kind == TKind::NaN ? detail::QuietNaN(ffExtended, scan.negative)
                                               : detail::Infinity(ffExtended, scan.negative));
        const TRounded stored = detail::Narrow(c.intermediate, format, rounding);
        c.stored = c.direct = stored.pattern;
        c.formatFlags = c.directFlags = stored.flags;
        return c;
    }
    const bool all = parts == ptAll;
    if (all)
        c.hasDecimal = detail::ExactDecimal(scan, c.decimal);
    if (options.path == paDirect) {
        // Rounded once, the direct result is the one stored, and only its
        // overflow fails: a value beyond the extended range may fit binary128.
        const TRounded direct = Direct(scan, format, rounding);
        c.stored = c.direct = direct.pattern;
        c.directOverflows = direct.overflow;
        c.directFlags = direct.flags;
        c.failure = direct.overflow ? fkOverflow : fkNone;
        if (all)
            X87Way(scan, c);  // beside it, for comparison
        return c;
    }
    const auto [stored, beyondExtended] = X87Way(scan, c);
    c.stored = stored.pattern;
    c.failure = beyondExtended ? fkBeyondExtended : stored.overflow ? fkOverflow : fkNone;
    // Only a midpoint to nearest, binary128's wider significand, a value
    // beyond the extended range, and a format without zero (E8M0, where a
    // value the extended format flushes to zero has a pattern) can make the
    // straight rounding differ from the x87 way; and to nearest, an inexact
    // result at the smallest normal value or below can differ in its
    // tininess alone (the first rounding may land on a midpoint of the finer
    // grid that tininess looks at).
    const TFormatLayout layout = FieldLayout(format);
    const bool wider = layout.precision() > TExtended::kPrecision;
    const bool tinyNearest = rounding == rdNearest && (stored.flags & flInexact) != 0 &&
                             stored.pattern.biasedExponent() <= 1;
    if (all && (beyondExtended || wider || tinyNearest || !layout.hasSign() ||
                (rounding == rdNearest && IsHalfway(c.intermediate, format)))) {
        const TRounded direct = Direct(scan, format, rounding);
        c.direct = direct.pattern;
        c.directOverflows = direct.overflow;
        c.directFlags = direct.flags;
    } else {
        c.direct = c.stored;
        c.directOverflows = stored.overflow;
        // The same result, rounded once: inexact where either step was, and
        // tiny or beyond the format as the stored result is.
        c.directFlags = DirectFlagsOfTheSameResult(c.extendedFlags, stored);
    }
    return c;
}

// A plain decimal (see ScanPlainDecimal) by the quick roundings alone, into
// a format: nothing where they leave it to the exact path. The x87 way's
// first rounding brings its flags (QuickFirstRounding); rounding once, the
// truncation's rest tells them to RoundToFormat, which serves formats of
// fewer than 64 bits.
[[gnu::always_inline]] inline std::optional<TFromCharsResult> QuickFromScan(
    const TScan& plain, const char* first, TFloatFormat format, const TOptions& options) {
    // The format is checked here, once, for Convert's and FromChars' quick
    // lanes; its positions and widths need no table search.
    const TFormatLayout layout = FieldLayout(detail::ValidFormat(format));
    const int precision = layout.precision();
    TBinary value;
    TFlags flags = 0;
    if (options.path == paDirect) {
        if (precision >= TExtended::kPrecision || !detail::FastTruncated(plain, precision, value))
            return std::nullopt;
    } else {
        TExtended extended;
        if (!QuickFirstRounding(plain, options.rounding, extended, flags))
            return std::nullopt;
        value = detail::BinaryOf(extended);
    }
    const TRounded rounded = detail::RoundToFormat(value, layout, options.rounding);
    TFromCharsResult result{first + plain.end, std::errc(), fkNone, rounded.pattern,
                            flags | rounded.flags};
    if (rounded.overflow) {
        result.ec = std::errc::result_out_of_range;
        result.failure = fkOverflow;
    }
    return result;
}

// FromChars' result from a conversion of the scanned prefix.
TFromCharsResult ResultOf(const TConversion& c, const char* first, std::size_t end) {
    TFromCharsResult result{first + end, std::errc(), c.failure, c.stored, c.flags()};
    if (c.failure == fkNotANumber) {
        result.ptr = first;
        result.ec = std::errc::invalid_argument;
    } else if (c.failure != fkNone) {
        result.ec = std::errc::result_out_of_range;
    }
    return result;
}

// FromChars of a prefix scanned once, past the quick lanes: out of line,
// with the scan by value (see ConvertScanned).
[[gnu::noinline]] TFromCharsResult SlowFromChars(TScan scan, const char* first, const char* last,
                                                 TFloatFormat format, const TOptions& options) {
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    TConversion c = ConvertScanned(scan, text, format, options, ptStoredOnly);
    detail::ApplyOverflowOption(text, c);
    return ResultOf(c, first, scan.end);
}

// FromChars of a plain decimal that a native type's own lane left: the
// format's quick lane, then the rest.
[[gnu::noinline]] TFromCharsResult PlainFromChars(TScan plain, const char* first, const char* last,
                                                  TFloatFormat format, const TOptions& options) {
    if (std::optional<TFromCharsResult> quick = QuickFromScan(plain, first, format, options)) {
        detail::ApplyOverflowOption(std::string_view(first, static_cast<std::size_t>(last - first)),
                                    format, options, *quick);
        return *quick;
    }
    return SlowFromChars(plain, first, last, format, options);
}

// The position past the blanks from i on in text.
std::size_t PastBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// The stored pattern and the failure of a whole plain decimal by the quick
// roundings alone, into `c` as it is default-made: false when they leave it
// to the exact path. Filled in place: a conversion returned in a
// std::optional and moved on measured a tenth slower on the command line.
bool QuickConvert(const TScan& plain, std::string_view text, TFloatFormat format,
                  const TOptions& options, TConversion& c) {
    const std::optional<TFromCharsResult> quick =
        QuickFromScan(plain, text.data(), format, options);
    if (!quick)
        return false;
    c.format = format;
    c.options = options;
    c.failure = quick->failure;
    c.stored = c.direct = quick->pattern;
    c.directOverflows = quick->failure == fkOverflow;
    // The stored path's flags (see ptStoredOnly), both steps' together.
    (options.path == paDirect ? c.directFlags : c.formatFlags) = quick->flags;
    return true;
}

}  // namespace

TConversion Convert(std::string_view text, TFloatFormat format, const TOptions& options,
                    TParts parts) {
    TConversion c;  // returned in place, from its one exit
    const char* const last = text.data() + text.size();
    TScan plain = detail::ScanPlainDecimal(text.data(), last, options);
    if (plain.failure != fkNone) {
        // Not a plain decimal: the full scanner reads it, once.
        c = ConvertScanned(detail::ScanWhole(text, options), text, format, options, parts);
    } else if (const std::size_t rest = PastBlanks(text, plain.end); rest != text.size()) {
        // A whole text has nothing but blanks after the number.
        plain.failure = fkNotANumber;
        plain.position = rest;
        c = ConvertScanned(plain, text, format, options, parts);
    } else if (parts != ptStoredOnly || !QuickConvert(plain, text, format, options, c)) {
        c = ConvertScanned(plain, text, format, options, parts);
    }
    detail::ApplyOverflowOption(text, c);
    return c;
}

TFromCharsResult FromChars(const char* first, const char* last, TFloatFormat format,
                           const TOptions& options) {
    const TScan plain = detail::ScanPlainDecimal(first, last, options);
    if (plain.failure == fkNone) {
        if (std::optional<TFromCharsResult> quick = QuickFromScan(plain, first, format, options)) {
            detail::ApplyOverflowOption(
                std::string_view(first, static_cast<std::size_t>(last - first)), format, options,
                *quick);
            return *quick;
        }
        return SlowFromChars(plain, first, last, format, options);
    }
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    return SlowFromChars(detail::ScanPrefix(text, options), first, last, format, options);
}

namespace {

// std::from_chars_result and the failure's kind.
struct TTypedResult {
    const char* ptr;
    std::errc ec;
    TFailure failure;

    std::from_chars_result Std() const { return {ptr, ec}; }
};

// The quick rounding of a decimal by the path, for a format of `precision`
// (fewer than 64) bits, without flags: truncated with a sticky rest to be
// rounded once, or rounded to the extended format to be narrowed the x87
// way. Either rounds to the format as the value does; nothing where the exact
// path must decide.
[[gnu::always_inline]] inline bool QuickBinary(TPath path, const TScan& decimal, TRounding rounding,
                                               int precision, TBinary& value) {
    if (path == paDirect)
        return detail::FastTruncated(decimal, precision, value);
    TExtended extended;
    if (!detail::FastExtended(decimal, rounding, extended))
        return false;
    value = detail::BinaryOf(extended);
    return true;
}

// long double's format on this machine.
constexpr int kLongDoubleDigits = std::numeric_limits<long double>::digits;
static_assert(kLongDoubleDigits == 64 || kLongDoubleDigits == 113 || kLongDoubleDigits == 53,
              "a long double the engine knows");
constexpr TFloatFormat kLongDoubleFormat = kLongDoubleDigits == 64    ? ffExtended
                                           : kLongDoubleDigits == 113 ? ffBinary128
                                                                      : ffDouble;

// The format a native type stores.
template <typename T>
constexpr TFloatFormat kFormatOf = std::is_same_v<T, float>    ? ffSingle
                                   : std::is_same_v<T, double> ? ffDouble
                                                               : kLongDoubleFormat;

// A decimal rounded to single or double by the path, as the word of its
// pattern: QuickBinary, then the common case of RoundToFormat. False where
// the general code must decide.
template <typename T>
[[gnu::always_inline]] inline bool QuickWord(TPath path, const TScan& decimal, TRounding rounding,
                                             std::uint64_t& word) {
    constexpr TFormatLayout layout = FormatLayout(kFormatOf<T>);
    static_assert(layout.precision() < TExtended::kPrecision);
    if (decimal.leading == 0) {
        word = static_cast<std::uint64_t>(decimal.negative) << (layout.bits - 1);
        return true;
    }
    TBinary quick;
    return QuickBinary(path, decimal, rounding, layout.precision(), quick) &&
           detail::RoundToWord(quick, layout, rounding, word);
}

// FromChars into a native type: float and double take their own quick lane
// for plain decimals, then the format's; everything else takes the pattern's
// bits. The text is scanned once on every way. Inlined into each caller, so
// that the calls without the failure pay nothing for it.
template <typename T>
[[gnu::always_inline]] inline TTypedResult FromCharsInto(const char* first, const char* last,
                                                         T& value, const TOptions& options) {
    const TScan plain = detail::ScanPlainDecimal(first, last, options);
    const bool isPlain = plain.failure == fkNone;
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // The quick lane: a plain decimal rounded once (by one IEEE operation
        // or by the truncated product) or the x87 way, straight into the
        // type's bits.
        if (isPlain) {
            if (options.path == paDirect && options.rounding == rdNearest && plain.isShort() &&
                detail::NearestByOneOperation(plain.negative, plain.leading, plain.exponent10,
                                              value))
                return {first + plain.end, std::errc(), fkNone};
            std::uint64_t word = 0;
            if (QuickWord<T>(options.path, plain, options.rounding, word)) {
                const auto bits =
                    static_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(
                        word);
                std::memcpy(&value, &bits, sizeof value);
                return {first + plain.end, std::errc(), fkNone};
            }
        }
    }
    const TFromCharsResult r =
        isPlain ? PlainFromChars(plain, first, last, kFormatOf<T>, options)
                : SlowFromChars(
                      detail::ScanPrefix(
                          std::string_view(first, static_cast<std::size_t>(last - first)), options),
                      first, last, kFormatOf<T>, options);
    if (r.ec == std::errc()) {
        static_assert(std::numeric_limits<T>::is_iec559 || sizeof(T) >= 10, "an IEEE-754 type");
        // float and double: the pattern's word, in the machine's own order.
        if constexpr (sizeof(T) == 4) {
            const auto bits = static_cast<std::uint32_t>(r.pattern.low());
            std::memcpy(&value, &bits, sizeof value);
        } else if constexpr (sizeof(T) == 8) {
            const std::uint64_t bits = r.pattern.low();
            std::memcpy(&value, &bits, sizeof value);
        } else {
            // long double: x87 extended (10 bytes and padding) or binary128,
            // little-endian on the machines that have them.
            const TStoredBytes bytes = r.pattern.bytes();
            std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
        }
    }
    return {r.ptr, r.ec, r.failure};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 const TOptions& options) {
    return FromCharsInto(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 const TOptions& options) {
    return FromCharsInto(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 const TOptions& options) {
    return FromCharsInto(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

}  // namespace floatformats
