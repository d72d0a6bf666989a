#include <floatformats/NumberText.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "Multiprecision.h"

namespace floatformats {
namespace {

using detail::MpfrValue;
using detail::MpzValue;

// What the parser found in an accepted text: the value is (-1)^negative * D * 10^scale,
// with D the digits read as one decimal integer.
struct ParsedDecimal {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::int64_t scale = 0;
};

// Exponent digits are read until the running value reaches this.
constexpr std::int64_t kExponentReadLimit = 500;

// Bits of the extended significand below its integer bit.
constexpr int kExtendedFractionBits = TExtended::kPrecision - 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Reject(std::size_t index) {
    throw EConvertError(
        "not a number: it stops being one at character " + std::to_string(index + 1),
        EConvertError::Cause::NotANumber, index);
}

// The optional exponent at text[i]: 'e' or 'E', an optional sign, digits.
// Advances i past what it read; 0 when there is no exponent mark.
std::int64_t ReadExponent(std::string_view text, std::size_t& i) {
    const std::size_t n = text.size();
    if (i >= n || (text[i] != 'e' && text[i] != 'E'))
        return 0;
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Reading stops right after the digit that brings the value to the limit or more.
    std::int64_t exponent = 0;
    while (i < n && IsDigit(text[i]) && exponent < kExponentReadLimit) {
        exponent = exponent * 10 + (text[i] - '0');
        ++i;
    }
    return negative ? -exponent : exponent;
}

ParsedDecimal Parse(std::string_view text) {
    const char separator = DecimalSeparator;
    ParsedDecimal parsed;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        parsed.negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    parsed.intDigits = text.substr(mantissaStart, i - mantissaStart);
    if (i < n && text[i] == separator) {
        const std::size_t fracStart = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        parsed.fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (i == mantissaStart)
        Reject(i);

    const std::int64_t exponent = ReadExponent(text, i);
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        Reject(i);

    parsed.scale = exponent - static_cast<std::int64_t>(parsed.fracDigits.size());
    return parsed;
}

// Significant digits past this many cannot change a rounding to any format
// here: every value and every midpoint between neighbours of the extended
// format (the widest) has at most 11,516 significant decimal digits. The
// smallest quantum is 2^-16445, so a midpoint is n * 2^-16446 = n * 5^16446 *
// 10^-16446 with n < 2^65, and n * 5^16446 has at most 65 log10(2) +
// 16446 log10(5) + 1 digits. Larger values have fewer.
constexpr std::size_t kRoundingDigits = 11600;

// The digits of a parsed text as an exact decimal, or, past `limit`
// significant digits, as its first `limit` digits and a final 1 that stands
// for all the rest (they are not all zero: trailing zeros are not counted).
// Such a text lies strictly between the same two numbers of `limit` digits as
// the original, so it rounds the same way to any format whose values and
// midpoints all have at most `limit` digits. Time is linear in the text.
TDecimal Reduce(const ParsedDecimal& parsed, std::size_t limit) {
    TDecimal decimal;
    decimal.negative = parsed.negative;
    const std::string_view whole = parsed.intDigits;
    const std::string_view fraction = parsed.fracDigits;
    const std::size_t n = whole.size() + fraction.size();
    const auto digit = [&](std::size_t i) {
        return i < whole.size() ? whole[i] : fraction[i - whole.size()];
    };
    std::size_t first = 0;
    while (first < n && digit(first) == '0')
        ++first;
    if (first == n)
        return decimal;  // a zero is zero whatever its exponent
    std::size_t last = n - 1;
    while (digit(last) == '0')
        --last;
    const std::size_t count = last - first + 1;
    const std::size_t kept = std::min(count, limit);
    decimal.digits.reserve(kept + 1);
    for (std::size_t i = first; i < first + kept; ++i)
        decimal.digits += digit(i);
    // value = digits[first..last] * 10^(scale + n - 1 - last)
    decimal.scale = parsed.scale + static_cast<std::int64_t>(n - 1 - last);
    if (kept < count) {
        decimal.digits += '1';
        decimal.scale += static_cast<std::int64_t>(count - kept - 1);
    }
    return decimal;
}

// The exact path for short texts: at most this many significant digits (so
// that they fit 64 bits) and a power of ten within +-kShortMaxScale, where
// D * 5^k, or D / 5^k to 65 bits and more, fits 128-bit integers (5^27 <
// 2^63). Integer arithmetic only, so every machine gives the same bits.
constexpr int kShortMaxDigits = 19;
constexpr std::int64_t kShortMaxScale = 27;

#ifdef __SIZEOF_INT128__  // TEMP: until the fast path is portable
__extension__ typedef unsigned __int128 Uint128;

// n * 2^e rounded to 64 significant bits, ties to even, as an extended value.
// n is not zero; sticky says that the true value is a little above n * 2^e.
TExtended RoundToExtended(bool negative, Uint128 n, std::int64_t e, bool sticky) {
    const auto top = static_cast<std::uint64_t>(n >> 64);
    const int bits = top != 0 ? 128 - std::countl_zero(top)
                              : 64 - std::countl_zero(static_cast<std::uint64_t>(n));
    const int shift = bits - TExtended::kPrecision;
    std::uint64_t sig = 0;
    if (shift <= 0) {
        assert(!sticky);  // only quotients are sticky, and they have 65 bits or more
        sig = static_cast<std::uint64_t>(n) << -shift;
        e += shift;
    } else {
        sig = static_cast<std::uint64_t>(n >> shift);
        const Uint128 rest = n & ((Uint128{1} << shift) - 1);
        const Uint128 half = Uint128{1} << (shift - 1);
        if (rest > half || (rest == half && (sticky || (sig & 1) != 0))) {
            if (++sig == 0) {  // carried out of 64 bits
                sig = std::uint64_t{1} << 63;
                ++e;
            }
        }
        e += shift;
    }
    TExtended result;
    result.negative = negative;
    // value = sig * 2^e with bit 63 of sig set: biased exponent e + 63 + bias.
    result.exponent = static_cast<std::uint16_t>(e + kExtendedFractionBits + TExtended::kBias);
    result.significand = sig;
    return result;
}

// The extended value of a short text, exactly rounded with integers; empty
// when the text is not short, and MPFR must do it.
std::optional<TExtended> ConvertShort(const ParsedDecimal& parsed) {
    const std::string_view whole = parsed.intDigits;
    const std::string_view fraction = parsed.fracDigits;
    const std::size_t n = whole.size() + fraction.size();
    std::uint64_t digits = 0;  // the significant digits, trailing zeros left out
    int count = 0;
    std::size_t zeros = 0;  // zeros read since the last non-zero digit
    std::size_t last = 0;   // index of the last non-zero digit
    for (std::size_t i = 0; i < n; ++i) {
        const char c = i < whole.size() ? whole[i] : fraction[i - whole.size()];
        if (c == '0') {
            ++zeros;
            continue;
        }
        if (count > 0) {
            count += static_cast<int>(zeros);
            if (count + 1 > kShortMaxDigits)
                return std::nullopt;
            for (; zeros > 0; --zeros)
                digits *= 10;
        }
        zeros = 0;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++count;
        last = i;
    }
    TExtended result;
    result.negative = parsed.negative;
    if (count == 0)
        return result;  // zero
    const std::int64_t scale = parsed.scale + static_cast<std::int64_t>(n - 1 - last);
    if (scale > kShortMaxScale || scale < -kShortMaxScale)
        return std::nullopt;

    Uint128 fives = 1;
    for (std::int64_t i = 0; i < (scale < 0 ? -scale : scale); ++i)
        fives *= 5;
    if (scale >= 0)  // digits * 10^k = (digits * 5^k) * 2^k, exactly
        return RoundToExtended(parsed.negative, digits * fives, scale, false);
    // digits / 10^m = (digits * 2^s / 5^m) * 2^(-s-m): the quotient has 65 bits
    // or more, and a remainder makes the value a little above it.
    const int s = std::countl_zero(digits) + 64;
    const Uint128 dividend = Uint128{digits} << s;
    const Uint128 quotient = dividend / fives;
    const bool remainder = dividend % fives != 0;
    return RoundToExtended(parsed.negative, quotient, -s + scale, remainder);
}
#else
std::optional<TExtended> ConvertShort(const ParsedDecimal&) {
    return std::nullopt;
}
#endif

// A binary format as MPFR sees it: significand precision and exponent bias.
struct BinaryFormat {
    int precision;
    int bias;
};

constexpr BinaryFormat kExtendedFormat{TExtended::kPrecision, TExtended::kBias};

BinaryFormat FormatOf(TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    return {layout.precision(), layout.bias()};
}

// Sets MPFR's exponent range to a format's, and restores the caller's range
// and flags on every way out. In MPFR's terms (significand in [1/2, 1)) the
// largest finite value is below 2^(bias + 1), and the smallest subnormal,
// 2^(2 - bias - precision), is 0.5 * 2^(3 - bias - precision); for the extended
// format that is 16384 and -16444.
class ExponentRange {
public:
    explicit ExponentRange(const BinaryFormat& format)
        : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), flags_(mpfr_flags_save()) {
        mpfr_set_emin(3 - format.bias - format.precision);
        mpfr_set_emax(format.bias + 1);
        mpfr_clear_flags();
    }
    ~ExponentRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
    }
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    mpfr_flags_t flags_;
};

// The decimal rounded to the nearest value of the format, ties to even, as an
// extended value (exact: no format here is wider than the extended one).
// Empty when the rounded value overflows the format.
std::optional<TExtended> RoundDecimal(const TDecimal& decimal, const BinaryFormat& format) {
    TExtended result;
    result.negative = decimal.negative;
    if (decimal.digits.empty())
        return result;

    // MPFR gets a canonical text built here, never the user's: its own parser
    // accepts other syntax and follows the locale's decimal point.
    std::string canonical;
    canonical.reserve(decimal.digits.size() + 24);
    canonical.append(decimal.digits);
    canonical += 'e';
    canonical += std::to_string(decimal.scale);

    const ExponentRange range(format);
    MpfrValue x(format.precision);
    int inexact = mpfr_strtofr(x.get(), canonical.c_str(), nullptr, 10, MPFR_RNDN);
    inexact = mpfr_check_range(x.get(), inexact, MPFR_RNDN);
    mpfr_subnormalize(x.get(), inexact, MPFR_RNDN);
    if (mpfr_overflow_p() || mpfr_inf_p(x.get()))
        return std::nullopt;
    if (mpfr_zero_p(x.get()))
        return result;  // below the format's range

    // x = sig * 2^e2, with sig an integer of `precision` bits whose top bit is
    // set; widen sig to the extended format's 64 bits.
    MpzValue z;
    const int widen = TExtended::kPrecision - format.precision;
    const mpfr_exp_t e2 = mpfr_get_z_2exp(z.get(), x.get()) - widen;
    std::uint64_t sig = 0;
    mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, z.get());
    sig <<= widen;
    // Extended normal: value = sig * 2^(E - 16383 - 63).
    const std::int64_t biased = e2 + TExtended::kBias + kExtendedFractionBits;
    if (biased >= 1) {
        result.exponent = static_cast<std::uint16_t>(biased);
        result.significand = sig;
    } else {
        // Extended subnormal: value = sig' * 2^(1 - 16383 - 63); the shift
        // drops only zero bits because the value was subnormalized.
        result.significand = sig >> (1 - biased);
    }
    return result;
}

// sig * 2^-shift rounded to an integer, ties to even. Narrowing never widens,
// so shift is never negative; any shift past the width leaves at most a sticky
// remainder below one half.
std::uint64_t RoundShift(std::uint64_t sig, int shift) {
    constexpr int kWidth = 64;
    assert(shift >= 0);
    if (shift == 0)
        return sig;
    if (shift > kWidth)
        return 0;  // below half of one unit
    const std::uint64_t kept = shift == kWidth ? 0 : sig >> shift;
    const std::uint64_t rest = shift == kWidth ? sig : sig & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        return kept + 1;
    return kept;
}

}  // namespace

TDecimal ReadDecimal(std::string_view text) {
    return Reduce(Parse(text), std::string::npos);
}

TExtended StrToFloat(std::string_view text) {
    const ParsedDecimal parsed = Parse(text);
    if (const std::optional<TExtended> exact = ConvertShort(parsed))
        return *exact;
    const std::optional<TExtended> value =
        RoundDecimal(Reduce(parsed, kRoundingDigits), kExtendedFormat);
    if (!value) {
        throw EConvertError("the value is beyond the extended range",
                            EConvertError::Cause::BeyondExtended);
    }
    return *value;
}

std::uint64_t StoreBits(const TExtended& value, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const int p = layout.precision();
    const int bias = layout.bias();
    const int minExponent = 1 - bias;  // exponent of the smallest normal value

    std::uint64_t coefficient = 0;  // the integer significand of the result, p bits at most
    int biased = 0;
    if (value.significand != 0) {
        // value = sig * 2^e2, and its leading bit is worth 2^lead.
        const int e2 =
            (value.exponent == 0 ? 1 : value.exponent) - TExtended::kBias - kExtendedFractionBits;
        const int lead = e2 + kExtendedFractionBits - std::countl_zero(value.significand);
        // The unit of the last place of the result, normal or subnormal.
        int quantum = std::max(lead, minExponent) - (p - 1);
        coefficient = RoundShift(value.significand, quantum - e2);
        if (coefficient == (std::uint64_t{1} << p)) {  // rounding carried into a new bit
            coefficient >>= 1;
            ++quantum;
        }
        if (coefficient >= (std::uint64_t{1} << (p - 1))) {
            biased = quantum + (p - 1) + bias;
            if (biased >= 2 * bias + 1) {
                throw EOverflow(
                    std::string("the value is beyond the largest ") + FormatLayout(format).name,
                    format);
            }
            coefficient -= std::uint64_t{1} << (p - 1);  // drop the hidden bit
        }
    }

    const auto width = static_cast<int>(layout.bits);
    return (std::uint64_t{value.negative} << (width - 1)) |
           (static_cast<std::uint64_t>(biased) << (p - 1)) | coefficient;
}

bool IsHalfway(const TExtended& value, TFloatFormat format) {
    if (value.significand == 0)
        return false;
    const TFormatLayout& layout = FormatLayout(format);
    const int e2 =
        (value.exponent == 0 ? 1 : value.exponent) - TExtended::kBias - kExtendedFractionBits;
    const int lead = e2 + kExtendedFractionBits - std::countl_zero(value.significand);
    const int quantum = std::max(lead, 1 - layout.bias()) - (layout.precision() - 1);
    const int shift = quantum - e2;  // bits of the significand below the format's last place
    if (shift <= 0 || shift > 64)
        return false;
    const std::uint64_t rest =
        shift == 64 ? value.significand : value.significand & ((std::uint64_t{1} << shift) - 1);
    return rest == std::uint64_t{1} << (shift - 1);
}

TStoredBytes StoreInFormat(const TExtended& value, TFloatFormat format) {
    const std::uint64_t bits = StoreBits(value, format);
    TStoredBytes stored(FormatLayout(format).bytes);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        stored[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return stored;
}

TStoredBytes StoreDirectly(std::string_view text, TFloatFormat format) {
    const std::optional<TExtended> value =
        RoundDecimal(Reduce(Parse(text), kRoundingDigits), FormatOf(format));
    if (!value) {
        throw EOverflow(std::string("rounded straight, the value is beyond the largest ") +
                            FormatLayout(format).name,
                        format);
    }
    return StoreInFormat(*value, format);  // exact: the value is already in the format
}

}  // namespace floatformats
