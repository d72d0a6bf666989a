// The exact path: a text's value read by MPFR from a canonical text of its
// digits and rounded there, to extended or straight to any format, and the
// exact decimal of a text.
#include "ExactPath.h"

#include <floatformats/Convert.h>
#include <floatformats/NumberText.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Binary.h"
#include "DecimalRounding.h"
#include "Multiprecision.h"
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
// A short scan (see TScan) is leading * 10^exponent10 exactly, and the quick
// scanner gives it no digit views: its digits come from `leading`.
TDecimal Reduce(const TScan& parsed, std::size_t limit) {
    TDecimal decimal;
    decimal.negative = parsed.negative;
    if (parsed.isShort()) {
        if (parsed.leading == 0)
            return decimal;
        std::uint64_t digits = parsed.leading;
        decimal.scale = parsed.exponent10;
        while (digits % 10 == 0) {
            digits /= 10;
            ++decimal.scale;
        }
        decimal.digits = std::to_string(digits);
        return decimal;
    }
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

// An exact value rounded once, straight to the format.
TRounded RoundStraight(const ExactValue& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout layout = FieldLayout(format);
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
        return {detail::PackExact(format, {value.negative, r.high, r.low, r.exponent}), false,
                detail::RoundingFlags(r.inexact, r.tiny)};
    }
    if (format == ffExtended) {
        TFlags flags = 0;
        const std::optional<TExtended> extended = ExtendedOf(value, rounding, flags);
        return detail::StoredExtended(extended, flags, value.negative, rounding);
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

}  // namespace

std::optional<TExtended> detail::ExactExtended(const TScan& scan, TRounding rounding,
                                               TFlags& flags) {
    return ExtendedOf(ExactOf(scan), rounding, flags);
}

TRounded detail::ExactStraight(const TScan& scan, TFloatFormat format, TRounding rounding) {
    return RoundStraight(ExactOf(scan), format, rounding);
}

bool detail::ExactDecimal(const TScan& scan, TDecimal& decimal) {
    if (scan.kind == TKind::Decimal) {
        decimal = Reduce(scan, std::string::npos);
        return ExactOf(decimal).range == Range::Within;
    }
    const ExactValue value = HexExactOf(scan);
    const bool has = value.zero || value.range == Range::Within;
    if (has)
        decimal = HexDecimal(scan);
    return has;
}

TRounded detail::RoundDecimalStraight(const TDecimal& decimal, TFloatFormat format,
                                      TRounding rounding) {
    return RoundStraight(ExactOf(decimal), format, rounding);
}

}  // namespace floatformats
