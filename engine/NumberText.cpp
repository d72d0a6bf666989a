#include <floatformats/Convert.h>
#include <floatformats/Explain.h>
#include <floatformats/NumberText.h>

#include <algorithm>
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
#include "FastPath.h"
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

// Bits of the extended significand below its integer bit.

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

// The extended value of a decimal text (see TScan) by the quick first
// rounding; empty when the value needs MPFR.
std::optional<TExtended> ConvertShort(const TScan& parsed, TRounding rounding) {
    return detail::FastExtended(parsed, rounding);
}

bool AllZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Whether a finite text stands for zero.
bool IsZero(const TScan& scan, const TDecimal& decimal) {
    if (scan.kind == TKind::Hexadecimal)
        return AllZero(scan.intDigits) && AllZero(scan.fracDigits);
    return decimal.digits.empty();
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

ExactText CanonicalText(const TScan& scan, const TDecimal& decimal) {
    ExactText exact;
    if (scan.kind == TKind::Hexadecimal) {
        exact.base = 16;
        exact.text.reserve(scan.intDigits.size() + scan.fracDigits.size() + 24);
        exact.text.append(scan.intDigits).append(scan.fracDigits);
        exact.text += 'p';
        exact.text += std::to_string(scan.scale);
        return exact;
    }
    exact.text.reserve(decimal.digits.size() + 24);
    exact.text.append(decimal.digits);
    exact.text += 'e';
    exact.text += std::to_string(decimal.scale);
    return exact;
}

// Where a finite nonzero text lies against every format's range.
enum class Range { Within, Above, Below };

Range RangeOf(const TScan& scan, const TDecimal& decimal) {
    if (scan.kind == TKind::Hexadecimal) {
        // A bound on the binary exponent of the leading digit, within 4 either way.
        const std::size_t lead =
            std::min(scan.intDigits.find_first_not_of('0'), scan.intDigits.size());
        const auto intCount = static_cast<std::int64_t>(scan.intDigits.size() - lead);
        std::int64_t top =
            scan.scale + 4 * (intCount + static_cast<std::int64_t>(scan.fracDigits.size()));
        if (intCount == 0) {
            const std::size_t firstFrac = scan.fracDigits.find_first_not_of('0');
            top -= 4 * static_cast<std::int64_t>(firstFrac);
        }
        if (top > kBinaryRangeLimit)
            return Range::Above;
        return top < -kBinaryRangeLimit ? Range::Below : Range::Within;
    }
    const std::int64_t top = decimal.scale + static_cast<std::int64_t>(decimal.digits.size());
    if (top > kDecimalRangeLimit)
        return Range::Above;
    return top < -kDecimalRangeLimit ? Range::Below : Range::Within;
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
};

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

// The first rounding, text to extended, for a finite text; empty when the
// value is beyond the extended range.
std::optional<TExtended> ToExtended(const TScan& scan, TRounding rounding) {
    if (scan.kind == TKind::Decimal) {
        if (const std::optional<TExtended> fast = ConvertShort(scan, rounding))
            return fast;
    }
    const TDecimal decimal =
        scan.kind == TKind::Decimal ? Reduce(scan, kRoundingDigits) : TDecimal{};
    TExtended result;
    result.negative = scan.negative;
    if (IsZero(scan, decimal))
        return result;  // a zero is zero whatever its exponent
    TBinary tiny{scan.negative, 1, std::numeric_limits<std::int32_t>::min(), false};
    switch (RangeOf(scan, decimal)) {
        case Range::Above:
            return std::nullopt;
        case Range::Below: {
            const TRounded rounded = detail::RoundToFormat(tiny, ffExtended, rounding);
            return ToExtended(rounded.pattern);
        }
        case Range::Within:
            break;
    }
    const ExactText exact = CanonicalText(scan, decimal);
    // Extended in MPFR's terms: the largest finite value is below 2^16384 and
    // the smallest subnormal, 2^-16445, is 0.5 * 2^-16444.
    const MpfrResult r =
        RoundWithMpfr(exact, TExtended::kPrecision, 3 - TExtended::kBias - TExtended::kPrecision,
                      TExtended::kBias + 1, MagnitudeMode(rounding, scan.negative), true);
    if (r.overflow)
        return std::nullopt;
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

// The text rounded once, straight to the format.
TRounded RoundStraight(const TScan& scan, const TDecimal& decimal, TFloatFormat format,
                       TRounding rounding) {
    const TFormatLayout& layout = FormatLayout(format);
    const TBinary zero{scan.negative, 0, 0, false};
    if (IsZero(scan, decimal))
        return detail::RoundToFormat(zero, format, rounding);
    switch (RangeOf(scan, decimal)) {
        case Range::Above: {
            return detail::MaskedOverflow(format, scan.negative, rounding);
        }
        case Range::Below:
            return detail::RoundToFormat(
                {scan.negative, 1, std::numeric_limits<std::int32_t>::min(), false}, format,
                rounding);
        case Range::Within:
            break;
    }
    const ExactText exact = CanonicalText(scan, decimal);
    const mpfr_rnd_t mode = MagnitudeMode(rounding, scan.negative);
    if (layout.precision() > TExtended::kPrecision) {
        // binary128: MPFR rounds within the format's own range.
        const int p = layout.precision();
        const MpfrResult r =
            RoundWithMpfr(exact, p, 3 - layout.bias() - p, layout.bias() + 1, mode, true);
        if (r.overflow)
            return detail::MaskedOverflow(format, scan.negative, rounding);
        return {detail::PackExact(format, scan.negative, r.high, r.low, r.exponent), false};
    }
    if (format == ffExtended) {
        const std::optional<TExtended> value = ToExtended(scan, rounding);
        if (!value)
            return detail::MaskedOverflow(format, scan.negative, rounding);
        return {ToPattern(*value), false};
    }
    // Narrower formats: MPFR truncates to 64 bits with no limit on the
    // exponent that matters here, and says whether anything was cut; that
    // sticky rest lies below the format's last place, so rounding the
    // truncated value decides like rounding the exact one.
    const MpfrResult r =
        RoundWithMpfr(exact, 64, mpfr_get_emin_min(), mpfr_get_emax_max(), MPFR_RNDZ, false);
    const TBinary truncated{scan.negative, r.low, r.exponent, r.inexact};
    return detail::RoundToFormat(truncated, format, rounding);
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
        std::max<std::int64_t>(lead, 1 - layout.bias()) - (layout.precision() - 1);
    const std::int64_t shift =
        quantum - b.exponent;  // significand bits below the format's last place
    if (shift <= 0 || shift > 64)
        return false;
    const std::uint64_t rest =
        shift == 64 ? b.significand : b.significand & ((std::uint64_t{1} << shift) - 1);
    return rest == std::uint64_t{1} << (shift - 1);
}

std::string DescribeCharacter(unsigned char c) {
    if (c > 32 && c < 127)
        return std::string("'") + static_cast<char>(c) + "'";
    return "code " + std::to_string(c);
}

// Why a text is not a number, from where the grammar broke.
std::string NotANumberReason(const TScan& scan, std::string_view text) {
    if (scan.failure == fkExponentTooLarge)
        return "the exponent is too large: exponents run from -4999 to 4999";
    const std::size_t at = scan.position;
    if (at >= text.size()) {
        return text.find_first_not_of(' ') == std::string_view::npos
                   ? "not a number: the entry is empty"
                   : "not a number: it ends before the number is complete";
    }
    return "not a number from character " + std::to_string(at + 1) + " on (" +
           DescribeCharacter(static_cast<unsigned char>(text[at])) + ")";
}

// The exact integer m * 2^e (e >= 0) in decimal.
std::string PowerOfTwoMultiple(std::uint64_t m, int e) {
    MpzValue n;
    mpz_import(n.get(), 1, -1, sizeof m, 0, 0, &m);
    mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(e));
    std::string digits(mpz_sizeinbase(n.get(), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, n.get());
    digits.resize(digits.find('\0'));
    return digits;
}

const char* DirectionWords(TRounding rounding) {
    switch (rounding) {
        case rdNearest:
            return "to nearest";
        case rdTowardZero:
            return "toward zero";
        case rdDown:
            return "down";
        case rdUp:
            return "up";
    }
    return "";
}

// Why a value overflows: for paX87, its 80-bit intermediate passes the
// limit of the direction; for paDirect, the text itself does.
std::string OverflowReason(TFloatFormat format, TRounding rounding, bool negative, TPath path) {
    const TFormatLayout& layout = FormatLayout(format);
    const std::string name = layout.name;
    const std::string largest = std::string(layout.largestText);
    // The step above the largest finite value: 2^(bias + 1), or for E4M3
    // one more unit in its top binade.
    const int p = layout.precision();
    const bool nanOnly = layout.specials == spNanOnly;
    const int top = static_cast<int>(layout.maxBiased()) - (nanOnly ? 0 : 1) - layout.bias();
    const std::string step = nanOnly
                                 ? PowerOfTwoMultiple((std::uint64_t{1} << p) - 1, top - (p - 1))
                                 : "2^" + std::to_string(layout.bias() + 1);
    const std::string head = "beyond the largest " + name + ": ";
    // The limits are magnitudes: a negative value passes them below zero.
    const std::string is = negative ? "is in magnitude " : "is ";
    if (rounding == rdNearest) {
        // E4M3's largest value has an even significand, so it takes the tie.
        return head + (path == paDirect ? "the text " : "rounded to the 80-bit intermediate, it ") +
               is + (nanOnly ? "above " : "at least ") +
               ShortenedDecimal(OverflowThreshold(format)) + ", halfway between the largest " +
               name + ", " + largest + ", and " + step;
    }
    const std::string how = (path == paDirect ? std::string("the text ")
                                              : std::string("rounded ") + DirectionWords(rounding) +
                                                    ", the 80-bit intermediate ") +
                            is;
    if (detail::TowardZero(rounding, negative))
        return head + how + "at least " + step + ", the step above the largest " + name + ", " +
               largest;
    return head + how + "beyond the largest " + name + ", " + largest;
}

}  // namespace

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

bool FormatByName(std::string_view name, TFloatFormat& format) {
    for (const TFormatLayout& layout : FormatTable) {
        if (name == layout.name) {
            format = layout.format;
            return true;
        }
    }
    return false;
}

namespace {

// The conversion the x87 way, and the text rounded once beside it.
TConversion ConvertBothWays(std::string_view text, TFloatFormat format, const TOptions& options) {
    TConversion c;
    c.format = format;
    c.options = options;
    c.stored = c.direct = TPattern(format);
    const TScan scan = detail::ScanWhole(text, options);
    if (scan.failure != fkNone) {
        c.failure = scan.failure;
        c.position = scan.position;
        c.reason = NotANumberReason(scan, text);
        return c;
    }
    const TRounding rounding = options.rounding;
    if (scan.kind == TKind::Infinity || scan.kind == TKind::NaN) {
        c.intermediate =
            ToExtended(scan.kind == TKind::NaN ? detail::QuietNaN(ffExtended, scan.negative)
                                               : detail::Infinity(ffExtended, scan.negative));
        c.stored = detail::Narrow(c.intermediate, format, rounding).pattern;
        c.direct = c.stored;
        return c;
    }
    if (scan.kind == TKind::Decimal) {
        c.decimal = Reduce(scan, std::string::npos);
        c.hasDecimal = c.decimal.digits.empty() || RangeOf(scan, c.decimal) == Range::Within;
    } else {
        c.hasDecimal = IsZero(scan, {}) || RangeOf(scan, {}) == Range::Within;
        if (c.hasDecimal)
            c.decimal = HexDecimal(scan);
    }
    const std::optional<TExtended> intermediate = ToExtended(scan, rounding);
    if (!intermediate) {
        c.failure = fkBeyondExtended;
        c.reason = "beyond the extended range, about 1.19e4932";
        const TRounded direct = RoundStraight(scan, c.decimal, format, rounding);
        c.stored = direct.pattern;  // nothing is stored: the first step failed
        c.direct = direct.pattern;
        c.directOverflows = direct.overflow;
        return c;
    }
    c.intermediate = *intermediate;
    const TRounded stored = detail::Narrow(c.intermediate, format, rounding);
    c.stored = stored.pattern;
    if (stored.overflow) {
        c.failure = fkOverflow;
        c.reason = OverflowReason(format, rounding, scan.negative, paX87);
    }
    // Only a midpoint to nearest, and binary128's wider significand, can make
    // the straight rounding differ from the x87 way.
    const bool wider = FormatLayout(format).precision() > TExtended::kPrecision;
    if (wider || (rounding == rdNearest && IsHalfway(c.intermediate, format))) {
        const TRounded direct = RoundStraight(scan, c.decimal, format, rounding);
        c.direct = direct.pattern;
        c.directOverflows = direct.overflow;
    } else {
        c.direct = c.stored;
        c.directOverflows = stored.overflow;
    }
    return c;
}

}  // namespace

TConversion Convert(std::string_view text, TFloatFormat format, const TOptions& options) {
    TConversion c = ConvertBothWays(text, format, options);
    if (options.path == paDirect && c.failure != fkNotANumber && c.failure != fkExponentTooLarge) {
        // Rounded once, the direct result is the one stored, and only its
        // overflow fails: a value beyond the extended range may fit binary128.
        c.stored = c.direct;
        c.failure = c.directOverflows ? fkOverflow : fkNone;
        c.reason = c.directOverflows
                       ? OverflowReason(format, options.rounding, c.direct.negative(), paDirect)
                       : std::string();
    }
    return c;
}

namespace {

// The text rounded once, straight to the format: a decimal by the quick
// truncation where the format has fewer than 64 bits, else RoundStraight.
TRounded Direct(const TScan& scan, TFloatFormat format, TRounding rounding) {
    if (scan.kind == TKind::Decimal && FormatLayout(format).precision() < TExtended::kPrecision) {
        if (const std::optional<TBinary> truncated =
                detail::FastTruncated(scan, FormatLayout(format).precision()))
            return detail::RoundToFormat(*truncated, format, rounding);
    }
    const TDecimal decimal =
        scan.kind == TKind::Decimal ? Reduce(scan, kRoundingDigits) : TDecimal{};
    return RoundStraight(scan, decimal, format, rounding);
}

// A plain decimal (see ScanPlainDecimal) by the quick roundings alone:
// nothing when the text is not one, or when they leave it to the exact path.
[[gnu::always_inline]] inline std::optional<TFromCharsResult> QuickFromChars(
    const char* first, const char* last, TFloatFormat format, const TOptions& options) {
    const std::optional<TScan> scanned = detail::ScanPlainDecimal(first, last, options);
    if (!scanned)
        return std::nullopt;
    const TScan& plain = *scanned;
    // Rounding once, the truncation serves formats of fewer than 64 bits.
    if (options.path == paDirect && FormatLayout(format).precision() >= TExtended::kPrecision)
        return std::nullopt;
    const std::optional<TBinary> value =
        detail::FastBinary(options.path, plain, options.rounding, FormatLayout(format).precision());
    if (!value)
        return std::nullopt;
    const TRounded rounded = detail::RoundToFormat(*value, format, options.rounding);
    TFromCharsResult result{first + plain.end, std::errc(), fkNone, rounded.pattern};
    if (rounded.overflow) {
        result.ec = std::errc::result_out_of_range;
        result.failure = fkOverflow;
    }
    return result;
}

}  // namespace

TFromCharsResult FromChars(const char* first, const char* last, TFloatFormat format,
                           const TOptions& options) {
    if (const std::optional<TFromCharsResult> quick = QuickFromChars(first, last, format, options))
        return *quick;
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    const TScan scan = detail::ScanPrefix(text, options);
    TFromCharsResult result{first + scan.end, std::errc(), fkNone, TPattern(format)};
    if (scan.failure == fkNotANumber) {
        result.ptr = first;
        result.ec = std::errc::invalid_argument;
        result.failure = fkNotANumber;
        return result;
    }
    if (scan.failure == fkExponentTooLarge) {
        result.ec = std::errc::result_out_of_range;
        result.failure = fkExponentTooLarge;
        return result;
    }
    const bool finite = scan.kind == TKind::Decimal || scan.kind == TKind::Hexadecimal;
    if (options.path == paDirect && finite) {
        const TRounded direct = Direct(scan, format, options.rounding);
        result.pattern = direct.pattern;
        if (direct.overflow) {
            result.ec = std::errc::result_out_of_range;
            result.failure = fkOverflow;
        }
        return result;
    }
    TExtended intermediate;
    if (!finite) {
        intermediate =
            ToExtended(scan.kind == TKind::NaN ? detail::QuietNaN(ffExtended, scan.negative)
                                               : detail::Infinity(ffExtended, scan.negative));
    } else if (const std::optional<TExtended> value = ToExtended(scan, options.rounding)) {
        intermediate = *value;
    } else {
        result.ec = std::errc::result_out_of_range;
        result.failure = fkBeyondExtended;
        result.pattern = detail::MaskedOverflow(format, scan.negative, options.rounding).pattern;
        return result;
    }
    const TRounded stored = detail::Narrow(intermediate, format, options.rounding);
    result.pattern = stored.pattern;
    if (stored.overflow) {
        result.ec = std::errc::result_out_of_range;
        result.failure = fkOverflow;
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
        if (const std::optional<TScan> scanned = detail::ScanPlainDecimal(first, last, options)) {
            const TScan& plain = *scanned;
            if (options.path == paDirect && options.rounding == rdNearest && plain.isShort() &&
                detail::NearestByOneOperation(plain.negative, plain.leading, plain.exponent10,
                                              value))
                return {first + plain.end, std::errc(), fkNone};
            std::uint64_t word = 0;
            if (detail::FastWord<kFormat>(options.path, plain, options.rounding, word)) {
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

TPattern detail::RoundTextStraight(std::string_view text, TFloatFormat format, TRounding rounding) {
    const TScan scan = detail::ScanWhole(text, TOptions{});
    if (scan.failure != fkNone)
        throw std::invalid_argument("not a number text");
    return RoundStraight(scan, Reduce(scan, kRoundingDigits), format, rounding).pattern;
}

// ---------------------------------------------------------------------------
// The window's calls.

namespace {

TOptions WindowOptions() {
    return TOptions{}.withDecimalSeparator(DecimalSeparator);
}

}  // namespace

TDecimal ReadDecimal(std::string_view text) {
    const TScan scan = detail::ScanWhole(text, WindowOptions());
    if (scan.failure != fkNone)
        throw EConvertError(NotANumberReason(scan, text), EConvertError::Cause::NotANumber,
                            scan.position);
    return Reduce(scan, std::string::npos);
}

TExtended StrToFloat(std::string_view text) {
    const TScan scan = detail::ScanWhole(text, WindowOptions());
    if (scan.failure != fkNone)
        throw EConvertError(NotANumberReason(scan, text), EConvertError::Cause::NotANumber,
                            scan.position);
    const std::optional<TExtended> value = ToExtended(scan, rdNearest);
    if (!value) {
        throw EConvertError("beyond the extended range, about 1.19e4932",
                            EConvertError::Cause::BeyondExtended);
    }
    return *value;
}

TStoredBytes StoreInFormat(const TExtended& value, TFloatFormat format) {
    const TRounded stored = detail::Narrow(value, format, rdNearest);
    if (stored.overflow)
        throw EOverflow(OverflowReason(format, rdNearest, value.negative, paX87), format);
    return stored.pattern.bytes();
}

}  // namespace floatformats
