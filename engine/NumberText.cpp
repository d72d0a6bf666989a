#include <floatformats/Convert.h>
#include <floatformats/NumberText.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "Binary.h"
#include "DecimalRounding.h"
#include "FastPath.h"
#include "Multiprecision.h"
#include "Overflow.h"
#include "Scan.h"

namespace floatformats {
namespace {

using detail::MpfrValue;
using detail::MpzValue;
using detail::TBinary;
using detail::TKind;
using detail::TRounded;
using detail::TScan;

// A value whose decimal exponent is beyond this, either way, is beyond every
// format: the extended format ends near 1.19e4932 and binary128's smallest
// subnormal is near 6.5e-4966. Such values skip the exact arithmetic.
constexpr std::int64_t kDecimalRangeLimit = 6000;
// The same for hexadecimal texts, as a power of two.
constexpr std::int64_t kBinaryRangeLimit = 20000;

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
TDecimal Reduce(const TScan& parsed, std::size_t limit) {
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

bool AllZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// The exact decimal of a hexadecimal text within the formats' range:
// H * 2^s = (H * 5^-s) * 10^s.
TDecimal HexDecimal(const TScan& scan) {
    TDecimal decimal;
    decimal.negative = scan.negative;
    std::string hex(scan.intDigits);
    hex.append(scan.fracDigits);
    if (AllZero(hex))
        return decimal;
    MpzValue n;
    mpz_set_str(n.get(), hex.c_str(), 16);
    if (scan.scale >= 0) {
        mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(scan.scale));
    } else {
        MpzValue five;
        mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(-scan.scale));
        mpz_mul(n.get(), n.get(), five.get());
        decimal.scale = scan.scale;
    }
    std::string digits(mpz_sizeinbase(n.get(), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, n.get());
    digits.resize(digits.find('\0'));
    const std::size_t last = digits.find_last_not_of('0');
    decimal.scale += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.resize(last + 1);
    decimal.digits = std::move(digits);
    return decimal;
}

// MPFR's rounding mode for the magnitude of a value of this sign.
mpfr_rnd_t MagnitudeMode(TRounding rounding, bool negative) {
    if (rounding == rdNearest)
        return MPFR_RNDN;
    return detail::AwayFromZero(rounding, negative) ? MPFR_RNDU : MPFR_RNDZ;
}

// Sets MPFR's exponent range for one rounding, and restores the caller's
// range and flags on every way out (MPFR keeps both per thread).
class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax)
        : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), flags_(mpfr_flags_save()) {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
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

// The magnitude of a finite text as MPFR reads it: a canonical text built
// here, never the user's (MPFR's own parser takes other syntax and follows
// the locale's decimal point). Decimal: "digits" "e" scale, read in base 10;
// hexadecimal: "digits" "p" scale, read in base 16, the scale a power of two.
struct ExactText {
    std::string text;
    int base = 10;
};

// Where a finite nonzero value lies against every format's range.
enum class Range { Within, Above, Below };

// A finite value as the exact roundings take it: its sign, whether it is
// zero, where it lies against the formats' range, and, within that range and
// not zero, its magnitude as MPFR reads it.
struct ExactValue {
    bool negative = false;
    bool zero = false;
    Range range = Range::Within;
    ExactText text;
};

// An exact decimal, such as Reduce gives: its magnitude written "digits" "e"
// scale, read in base 10.
ExactValue ExactOf(const TDecimal& decimal) {
    ExactValue value;
    value.negative = decimal.negative;
    value.zero = decimal.digits.empty();
    if (value.zero)
        return value;
    const std::int64_t top = decimal.scale + static_cast<std::int64_t>(decimal.digits.size());
    value.range = top > kDecimalRangeLimit    ? Range::Above
                  : top < -kDecimalRangeLimit ? Range::Below
                                              : Range::Within;
    if (value.range != Range::Within)
        return value;
    value.text.text.reserve(decimal.digits.size() + 24);
    value.text.text.append(decimal.digits);
    value.text.text += 'e';
    value.text.text += std::to_string(decimal.scale);
    return value;
}

// A hexadecimal text: its magnitude written "digits" "p" scale, read in base
// 16, the scale a power of two.
ExactValue HexExactOf(const TScan& scan) {
    ExactValue value;
    value.negative = scan.negative;
    value.zero = AllZero(scan.intDigits) && AllZero(scan.fracDigits);
    if (value.zero)
        return value;
    // A bound on the binary exponent of the leading digit, within 4 either way.
    const std::size_t lead = std::min(scan.intDigits.find_first_not_of('0'), scan.intDigits.size());
    const auto intCount = static_cast<std::int64_t>(scan.intDigits.size() - lead);
    std::int64_t top =
        scan.scale + 4 * (intCount + static_cast<std::int64_t>(scan.fracDigits.size()));
    if (intCount == 0) {
        const std::size_t firstFrac = scan.fracDigits.find_first_not_of('0');
        top -= 4 * static_cast<std::int64_t>(firstFrac);
    }
    value.range = top > kBinaryRangeLimit    ? Range::Above
                  : top < -kBinaryRangeLimit ? Range::Below
                                             : Range::Within;
    if (value.range != Range::Within)
        return value;
    value.text.base = 16;
    value.text.text.reserve(scan.intDigits.size() + scan.fracDigits.size() + 24);
    value.text.text.append(scan.intDigits).append(scan.fracDigits);
    value.text.text += 'p';
    value.text.text += std::to_string(scan.scale);
    return value;
}

// The exact value of a finite text, its digits cut past what any rounding
// here can tell apart (see kRoundingDigits).
ExactValue ExactOf(const TScan& scan) {
    return scan.kind == TKind::Hexadecimal ? HexExactOf(scan)
                                           : ExactOf(Reduce(scan, kRoundingDigits));
}

// A finite nonzero magnitude rounded by MPFR to `precision` bits within an
// exponent range, in MPFR's terms (significand in [1/2, 1)), subnormals
// included; the result as significand * 2^exponent. Empty on overflow.
struct MpfrResult {
    bool overflow = false;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::int64_t exponent = 0;
    bool inexact = false;
    bool tiny = false;  // with subnormalize: tiny as the x87 detects it (see TFlag)
};

// Whether the magnitude rounded to `precision` bits with no limit on the
// exponent is below 2^minExponent: tininess after rounding, as the x87 has it.
bool TinyAfterRounding(const ExactText& exact, mpfr_prec_t precision, mpfr_exp_t minExponent,
                       mpfr_rnd_t mode) {
    const ExponentRange range(mpfr_get_emin_min(), mpfr_get_emax_max());
    MpfrValue x(precision);
    mpfr_strtofr(x.get(), exact.text.c_str(), nullptr, exact.base, mode);
    return mpfr_get_exp(x.get()) <= minExponent;  // MPFR's significand is in [1/2, 1)
}

MpfrResult RoundWithMpfr(const ExactText& exact, mpfr_prec_t precision, mpfr_exp_t emin,
                         mpfr_exp_t emax, mpfr_rnd_t mode, bool subnormalize) {
    const ExponentRange range(emin, emax);
    MpfrValue x(precision);
    int inexact = mpfr_strtofr(x.get(), exact.text.c_str(), nullptr, exact.base, mode);
    inexact = mpfr_check_range(x.get(), inexact, mode);
    if (subnormalize)
        inexact = mpfr_subnormalize(x.get(), inexact, mode);
    MpfrResult result;
    result.inexact = inexact != 0;
    if (mpfr_overflow_p() || mpfr_inf_p(x.get())) {
        result.overflow = true;
        return result;
    }
    // emin puts the smallest subnormal at MPFR's exponent emin; the smallest
    // normal value is 2^(emin + precision - 2). Only a result at or below it
    // can be tiny.
    const mpfr_exp_t minExponent = emin + precision - 2;
    result.tiny = subnormalize && result.inexact &&
                  (mpfr_zero_p(x.get()) || mpfr_get_exp(x.get()) <= minExponent + 1) &&
                  TinyAfterRounding(exact, precision, minExponent, mode);
    if (mpfr_zero_p(x.get()))
        return result;
    MpzValue z;
    result.exponent = mpfr_get_z_2exp(z.get(), x.get());
    std::uint64_t words[2] = {0, 0};
    // A significand of up to 128 bits; MPFR's own is at most that wide here.
    mpz_export(words, nullptr, -1, sizeof words[0], 0, 0, z.get());
    result.low = words[0];
    result.high = words[1];
    return result;
}

// Whether the significand of a result of `precision` bits is all ones.
bool IsAllOnes(const MpfrResult& r, int precision) {
    const std::uint64_t ones = ~std::uint64_t{0};
    return precision > 64 ? r.low == ones && r.high == ones >> (128 - precision)
                          : r.high == 0 && r.low == ones >> (64 - precision);
}

// A value below every format's range, rounded like any other: a sticky bit
// far below the smallest subnormal.
TBinary Tiny(bool negative) {
    return {negative, 1, std::numeric_limits<std::int32_t>::min(), false};
}

// The flags of a value beyond the extended range: those of its overflow.
constexpr TFlags kBeyondExtendedFlags = flOverflow | flInexact;

// The first rounding, an exact value to extended, and the flags it raises;
// empty when the value is beyond the extended range.
std::optional<TExtended> ExtendedOf(const ExactValue& value, TRounding rounding, TFlags& flags) {
    TExtended result;
    result.negative = value.negative;
    flags = 0;
    if (value.zero)
        return result;  // a zero is zero whatever its exponent
    switch (value.range) {
        case Range::Above:
            flags = kBeyondExtendedFlags;
            return std::nullopt;
        case Range::Below: {
            const TRounded tiny = detail::RoundToFormat(Tiny(value.negative), ffExtended, rounding);
            flags = tiny.flags;
            return ToExtended(tiny.pattern);
        }
        case Range::Within:
            break;
    }
    // Extended in MPFR's terms: the largest finite value is below 2^16384 and
    // the smallest subnormal, 2^-16445, is 0.5 * 2^-16444.
    const MpfrResult r = RoundWithMpfr(
        value.text, TExtended::kPrecision, 3 - TExtended::kBias - TExtended::kPrecision,
        TExtended::kBias + 1, MagnitudeMode(rounding, value.negative), true);
    if (r.overflow) {
        flags = kBeyondExtendedFlags;
        return std::nullopt;
    }
    flags = detail::RoundingFlags(r.inexact, r.tiny);
    if (r.low == 0)
        return result;  // below the range, rounded to zero
    // r.low has 64 bits with its top bit set: the value is r.low * 2^exponent.
    const std::int64_t biased = r.exponent + TExtended::kBias + TExtended::kFractionBits;
    if (biased >= 1) {
        result.exponent = static_cast<std::uint16_t>(biased);
        result.significand = r.low;
    } else {
        // Subnormal: the shift drops only zero bits, as MPFR subnormalized it.
        result.significand = r.low >> (1 - biased);
    }
    return result;
}

// FirstRoundingInexact's long decimals (see there), out of line.
std::optional<bool> LongFirstRoundingInexact(const TScan& scan) {
    if (scan.inexact || scan.trailing == 0)
        return std::nullopt;
    std::uint64_t trailing = scan.trailing;
    std::int64_t q = scan.exponent10;
    while (trailing % 10 == 0) {
        trailing /= 10;
        ++q;
    }
    const std::uint64_t last = trailing % 10;
    if ((q < 0 && last != 5) || (q > 0 && last % 2 == 1))
        return true;
    return std::nullopt;
}

// Whether the first rounding of a decimal (see TScan) is inexact, decided
// from its digits alone; empty where only the exact path can tell. A short
// decimal fits 64 bits or not (ShortDecimalIsExact). A long one, D * 10^q
// with D of at least 20 significant digits and no trailing zero, is a
// binary fraction only if 5^-q divides D when q < 0, so its last digit must
// be 5; when q > 0, D * 10^q has the odd part odd(D) * 5^q, which for an odd
// D is at least 5 * 10^19, beyond 64 bits. Other long texts, and those with
// digits past the 38th, go to the exact path.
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

// The first rounding, text to extended, for a finite text, and the flags it
// raises; empty when the value is beyond the extended range.
std::optional<TExtended> ToExtended(const TScan& scan, TRounding rounding, TFlags& flags) {
    if (scan.kind == TKind::Decimal) {
        if (TExtended fast; detail::FastExtended(scan, rounding, fast)) {
            const std::optional<bool> inexact = FirstRoundingInexact(scan);
            if (inexact && QuickFlagsSuffice(detail::BinaryOf(fast), *inexact)) {
                flags = *inexact ? TFlags{flInexact} : 0;
                return fast;
            }
        }
    }
    return ExtendedOf(ExactOf(scan), rounding, flags);
}

// An exact value rounded once, straight to the format.
TRounded RoundStraight(const ExactValue& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout& layout = FormatLayout(format);
    if (value.zero)
        return detail::RoundToFormat({value.negative, 0, 0, false}, format, rounding);
    switch (value.range) {
        case Range::Above:
            return detail::MaskedOverflow(format, value.negative, rounding);
        case Range::Below:
            return detail::RoundToFormat(Tiny(value.negative), format, rounding);
        case Range::Within:
            break;
    }
    const mpfr_rnd_t mode = MagnitudeMode(rounding, value.negative);
    if (layout.precision() > TExtended::kPrecision) {
        // binary128 and other wide formats: MPFR rounds within the format's
        // own range, up to the top of the largest value's binade (in its
        // terms, the smallest subnormal 2^(minExponent - p + 1) is 0.5 * 2^(...+1)).
        const int p = layout.precision();
        const std::int64_t top = static_cast<std::int64_t>(layout.largestBiased()) - layout.bias();
        const MpfrResult r = RoundWithMpfr(value.text, p, layout.minExponent() - p + 2,
                                           static_cast<mpfr_exp_t>(top + 1), mode, true);
        // Where the all-ones pattern is the NaN, the all-ones significand
        // of the top binade is beyond the largest value too.
        const bool allOnes = layout.largestBelowAllOnes() && !r.overflow &&
                             r.exponent + p - 1 == top && IsAllOnes(r, p);
        if (r.overflow || allOnes)
            return detail::MaskedOverflow(format, value.negative, rounding);
        return {
            detail::PackExact(
                format,
                {.negative = value.negative, .high = r.high, .low = r.low, .exponent = r.exponent}),
            false, detail::RoundingFlags(r.inexact, r.tiny)};
    }
    if (format == ffExtended) {
        TFlags flags = 0;
        const std::optional<TExtended> extended = ExtendedOf(value, rounding, flags);
        if (!extended)
            return detail::MaskedOverflow(format, value.negative, rounding);
        return {ToPattern(*extended), false, flags};
    }
    // Narrower formats: MPFR truncates to 64 bits with no limit on the
    // exponent that matters here, and says whether anything was cut; that
    // sticky rest lies below the format's last place, so rounding the
    // truncated value decides like rounding the exact one.
    const MpfrResult r =
        RoundWithMpfr(value.text, 64, mpfr_get_emin_min(), mpfr_get_emax_max(), MPFR_RNDZ, false);
    const TBinary truncated{value.negative, r.low, r.exponent, r.inexact};
    return detail::RoundToFormat(truncated, format, rounding);
}

// The text rounded once, straight to the format: a short decimal by the quick
// truncation where the format has fewer than 64 bits, the extended format by
// the first rounding (quick for short texts), else the exact value.
TRounded Direct(const TScan& scan, TFloatFormat format, TRounding rounding) {
    if (scan.kind == TKind::Decimal && FormatLayout(format).precision() < TExtended::kPrecision) {
        if (TBinary truncated;
            detail::FastTruncated(scan, FormatLayout(format).precision(), truncated))
            return detail::RoundToFormat(truncated, format, rounding);
    }
    if (format == ffExtended) {
        TFlags flags = 0;
        const std::optional<TExtended> extended = ToExtended(scan, rounding, flags);
        if (!extended)
            return detail::MaskedOverflow(format, scan.negative, rounding);
        return {ToPattern(*extended), false, flags};
    }
    return RoundStraight(ExactOf(scan), format, rounding);
}

// Whether the extended value lies exactly halfway between two neighbouring
// values of a format no wider than 64 bits. Only then can rounding to nearest
// straight to the format give another result than the x87 way: the format's
// values and midpoints are all extended values, so otherwise the decimal and
// its extended value round alike.
bool IsHalfway(const TExtended& value, TFloatFormat format) {
    if (value.significand == 0 || value.exponent == 0x7FFF)
        return false;
    const TFormatLayout& layout = FormatLayout(format);
    const TBinary b = detail::BinaryOf(value);
    const int length = 64 - std::countl_zero(b.significand);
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

// The flags of the second step: those of narrowing the intermediate, or,
// beyond the extended range, what the x87 holds then: its masked response
// (an infinity, or the largest finite value toward zero).
TFlags SecondStepFlags(const std::optional<TExtended>& intermediate, bool negative,
                       TFloatFormat format, TRounding rounding) {
    const TExtended held =
        intermediate ? *intermediate
                     : ToExtended(detail::MaskedOverflow(ffExtended, negative, rounding).pattern);
    return detail::Narrow(held, format, rounding).flags;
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

// The exact decimal of a finite text, where it has one (see TConversion).
void ReadExactDecimal(const TScan& scan, TConversion& c) {
    if (scan.kind == TKind::Decimal) {
        c.decimal = Reduce(scan, std::string::npos);
        c.hasDecimal = ExactOf(c.decimal).range == Range::Within;
        return;
    }
    const ExactValue value = HexExactOf(scan);
    c.hasDecimal = value.zero || value.range == Range::Within;
    if (c.hasDecimal)
        c.decimal = HexDecimal(scan);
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

// Rounded once, the x87 way beside it, for comparison: its intermediate and
// the flags of its two steps.
void SetX87WayBeside(const TScan& scan, TConversion& c) {
    const TRounding rounding = c.options.rounding;
    const std::optional<TExtended> intermediate = ToExtended(scan, rounding, c.extendedFlags);
    if (intermediate)
        c.intermediate = *intermediate;
    c.formatFlags = SecondStepFlags(intermediate, scan.negative, c.format, rounding);
}

// The one way from a scanned text to its conversion: the x87 intermediate,
// the stored pattern, the direct rounding and the failure, of which `parts`
// says what the caller needs. Every entry (Convert, FromChars, and through
// them the command line and the throwing calls) ends here.
TConversion ConvertScanned(const TScan& scan, std::string_view text, TFloatFormat format,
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
        ReadExactDecimal(scan, c);
    if (options.path == paDirect) {
        // Rounded once, the direct result is the one stored, and only its
        // overflow fails: a value beyond the extended range may fit binary128.
        const TRounded direct = Direct(scan, format, rounding);
        c.stored = c.direct = direct.pattern;
        c.directOverflows = direct.overflow;
        c.directFlags = direct.flags;
        c.failure = direct.overflow ? fkOverflow : fkNone;
        if (all)
            SetX87WayBeside(scan, c);
        return c;
    }
    const std::optional<TExtended> intermediate = ToExtended(scan, rounding, c.extendedFlags);
    // Beyond the extended range nothing is stored: the masked response stands
    // for it, as for an overflow of the format.
    const TRounded stored = intermediate ? detail::Narrow(*intermediate, format, rounding)
                                         : detail::MaskedOverflow(format, scan.negative, rounding);
    if (intermediate)
        c.intermediate = *intermediate;
    c.stored = stored.pattern;
    c.formatFlags = intermediate ? stored.flags
                                 : SecondStepFlags(intermediate, scan.negative, format, rounding);
    c.failure = !intermediate ? fkBeyondExtended : stored.overflow ? fkOverflow : fkNone;
    // Only a midpoint to nearest, binary128's wider significand, a value
    // beyond the extended range, and a format without zero (E8M0, where a
    // value the extended format flushes to zero has a pattern) can make the
    // straight rounding differ from the x87 way; and to nearest, an inexact
    // result at the smallest normal value or below can differ in its
    // tininess alone (the first rounding may land on a midpoint of the finer
    // grid that tininess looks at).
    const TFormatLayout& layout = FormatLayout(format);
    const bool wider = layout.precision() > TExtended::kPrecision;
    const bool tinyNearest = rounding == rdNearest && (stored.flags & flInexact) != 0 &&
                             stored.pattern.biasedExponent() <= 1;
    if (all && (!intermediate || wider || tinyNearest || !layout.hasSign() ||
                (rounding == rdNearest && IsHalfway(*intermediate, format)))) {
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

// The quick rounding of a decimal by the path, for a format of `precision`
// (fewer than 64) bits: truncated with a sticky rest to be rounded once, or
// rounded to the extended format to be narrowed the x87 way. Either rounds to
// the format as the value does; nothing where the exact path must decide.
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

// A plain decimal (see ScanPlainDecimal) by the quick roundings alone:
// nothing when the text is not one, or when they leave it to the exact path.
[[gnu::always_inline]] inline std::optional<TFromCharsResult> QuickFromChars(
    const char* first, const char* last, TFloatFormat format, const TOptions& options) {
    TScan plain = detail::ScanPlainDecimal(first, last, options);
    if (plain.failure != fkNone)
        return std::nullopt;
    // Rounding once, the truncation serves formats of fewer than 64 bits.
    const TFormatLayout& layout = FormatLayout(format);  // a table search: once
    const int precision = layout.precision();
    if (options.path == paDirect && precision >= TExtended::kPrecision)
        return std::nullopt;
    TBinary value;
    if (!QuickBinary(options.path, plain, options.rounding, precision, value))
        return std::nullopt;
    // The x87 way's first rounding is exact or not as the decimal fits 64
    // bits; rounding once, the truncation's rest tells it to RoundToFormat.
    TFlags flags = 0;
    if (options.path == paX87) {
        const std::optional<bool> inexact = FirstRoundingInexact(plain);
        if (!inexact || !QuickFlagsSuffice(value, *inexact))
            return std::nullopt;
        flags = *inexact ? TFlags{flInexact} : 0;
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

// The stored pattern and the failure of a whole text by the quick roundings
// alone, into `c` as it is default-made: false when they leave it to the
// exact path, or when more than blanks follow the number. Filled in place:
// a conversion returned in a std::optional and moved on measured a tenth
// slower on the command line.
bool QuickConvert(std::string_view text, TFloatFormat format, const TOptions& options,
                  TConversion& c) {
    const char* last = text.data() + text.size();
    const std::optional<TFromCharsResult> quick =
        QuickFromChars(text.data(), last, format, options);
    if (!quick)
        return false;
    for (const char* rest = quick->ptr; rest != last; ++rest) {
        if (*rest != ' ')
            return false;
    }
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

std::string FlagNames(TFlags flags, std::string_view separator) {
    std::string names;
    for (const TFlagName& row : FlagTable) {
        if ((flags & row.flag) == 0)
            continue;
        if (!names.empty())
            names += separator;
        names += row.name;
    }
    return names;
}

const char* FailureKindName(TFailure failure) {
    switch (failure) {
        case fkNone:
            return "";
        case fkNotANumber:
            return "not a number";
        case fkExponentTooLarge:
            return "exponent too large";
        case fkBeyondExtended:
            return "beyond extended";
        case fkOverflow:
            return "overflow";
    }
    return "";
}

namespace {

// The row of a table that has the name; null when none has it.
template <typename Row, std::size_t kSize>
const Row* RowNamed(const std::array<Row, kSize>& table, std::string_view name) {
    const auto row =
        std::find_if(table.begin(), table.end(), [name](const Row& r) { return name == r.name; });
    return row == table.end() ? nullptr : &*row;
}

}  // namespace

bool RoundingByName(std::string_view name, TRounding& rounding) {
    const TRoundingName* row = RowNamed(RoundingTable, name);
    if (row != nullptr)
        rounding = row->rounding;
    return row != nullptr;
}

TConversion Convert(std::string_view text, TFloatFormat format, const TOptions& options,
                    TParts parts) {
    TConversion c;  // returned in place both ways
    if (parts != ptStoredOnly || !QuickConvert(text, format, options, c))
        c = ConvertScanned(detail::ScanWhole(text, options), text, format, options, parts);
    detail::ApplyOverflowOption(text, c);
    return c;
}

TFromCharsResult FromChars(const char* first, const char* last, TFloatFormat format,
                           const TOptions& options) {
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    if (std::optional<TFromCharsResult> quick = QuickFromChars(first, last, format, options)) {
        detail::ApplyOverflowOption(text, format, options, *quick);
        return *quick;
    }
    const TScan scan = detail::ScanPrefix(text, options);
    TConversion c = ConvertScanned(scan, text, format, options, ptStoredOnly);
    detail::ApplyOverflowOption(text, c);
    TFromCharsResult result{first + scan.end, std::errc(), c.failure, c.stored, c.flags()};
    if (c.failure == fkNotANumber) {
        result.ptr = first;
        result.ec = std::errc::invalid_argument;
    } else if (c.failure != fkNone) {
        result.ec = std::errc::result_out_of_range;
    }
    return result;
}

namespace {

// std::from_chars_result and the failure's kind.
struct TTypedResult {
    const char* ptr;
    std::errc ec;
    TFailure failure;

    std::from_chars_result Std() const { return {ptr, ec}; }
};

// A decimal rounded to single or double by the path, as the word of its
// pattern: QuickBinary, then the common case of RoundToFormat. False where
// the general code must decide.
template <TFloatFormat kFormat>
[[gnu::always_inline]] inline bool QuickWord(TPath path, const TScan& decimal, TRounding rounding,
                                             std::uint64_t& word) {
    constexpr TFormatLayout layout = FormatLayout(kFormat);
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
// for plain decimals; everything else takes the pattern's bits. Inlined into
// each caller, so that the calls without the failure pay nothing for it.
template <TFloatFormat kFormat, typename T>
[[gnu::always_inline]] inline TTypedResult FromCharsInto(const char* first, const char* last,
                                                         T& value, const TOptions& options) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // The quick lane: a plain decimal rounded once (by one IEEE operation
        // or by the truncated product) or the x87 way, straight into the
        // type's bits.
        if (TScan plain = detail::ScanPlainDecimal(first, last, options); plain.failure == fkNone) {
            if (options.path == paDirect && options.rounding == rdNearest && plain.isShort() &&
                detail::NearestByOneOperation(plain.negative, plain.leading, plain.exponent10,
                                              value))
                return {first + plain.end, std::errc(), fkNone};
            std::uint64_t word = 0;
            if (QuickWord<kFormat>(options.path, plain, options.rounding, word)) {
                const auto bits =
                    static_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(
                        word);
                std::memcpy(&value, &bits, sizeof value);
                return {first + plain.end, std::errc(), fkNone};
            }
        }
    }
    const TFromCharsResult r = FromChars(first, last, kFormat, options);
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

// long double's format on this machine.
constexpr int kLongDoubleDigits = std::numeric_limits<long double>::digits;
static_assert(kLongDoubleDigits == 64 || kLongDoubleDigits == 113 || kLongDoubleDigits == 53,
              "a long double the engine knows");
constexpr TFloatFormat kLongDoubleFormat = kLongDoubleDigits == 64    ? ffExtended
                                           : kLongDoubleDigits == 113 ? ffBinary128
                                                                      : ffDouble;

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 const TOptions& options) {
    return FromCharsInto<ffSingle>(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 const TOptions& options) {
    return FromCharsInto<ffDouble>(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 const TOptions& options) {
    return FromCharsInto<kLongDoubleFormat>(first, last, value, options).Std();
}

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto<ffSingle>(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto<ffDouble>(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 TFailure& failure, const TOptions& options) {
    const TTypedResult r = FromCharsInto<kLongDoubleFormat>(first, last, value, options);
    failure = r.failure;
    return r.Std();
}

TRounded detail::RoundDecimalStraight(const TDecimal& decimal, TFloatFormat format,
                                      TRounding rounding) {
    return RoundStraight(ExactOf(decimal), format, rounding);
}

}  // namespace floatformats
