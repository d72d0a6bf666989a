#include <floatformats/Explain.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "Binary.h"
#include "DecimalRounding.h"
#include "ExplainDigits.h"
#include "Multiprecision.h"

namespace floatformats {
namespace {

using detail::MpfrValue;
using detail::MpqValue;
using detail::MpzValue;
using detail::TUnpacked;

// Positional texts up to this length are shown as they are.
constexpr std::size_t kMaxPositionalLength = 64;
// Past this many significant digits a shortened text leaves some out...
constexpr std::size_t kMaxSignificantDigits = 60;
// ...and keeps this many at the front and at the back.
constexpr std::size_t kLeadingDigits = 40;
constexpr std::size_t kTrailingDigits = 4;

std::string ToDecimal(mpz_srcptr value) {
    std::string digits(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, value);
    digits.resize(digits.find('\0'));
    return digits;
}

// n * 10^-places in positional decimal, without trailing zeros after the point.
std::string Positional(mpz_srcptr n, std::size_t places) {
    std::string digits = ToDecimal(n);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    const std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

// The magnitude of a finite pattern as an integer n and a count of decimal
// places: |value| = n * 10^-places.
std::size_t ScaleToDecimal(mpz_ptr n, const TUnpacked& value) {
    detail::SetUint128(n, {value.high, value.low});
    if (value.exponent >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(value.exponent));
        return 0;
    }
    // m * 2^e = m * 5^-e / 10^-e.
    MpzValue five;
    mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(-value.exponent));
    mpz_mul(n, n, five.get());
    return static_cast<std::size_t>(-value.exponent);
}

std::string ExactFinite(const TUnpacked& value) {
    const std::string sign = value.negative ? "-" : "";
    if (value.high == 0 && value.low == 0)
        return sign + "0";
    MpzValue n;
    const std::size_t places = ScaleToDecimal(n.get(), value);
    return sign + Positional(n.get(), places);
}

// The decimal minus a finite stored value, as n * 10^-places.
std::size_t ErrorScaled(mpz_ptr n, const TDecimal& decimal, const TPattern& stored) {
    const TUnpacked value = detail::Unpack(stored);
    MpzValue entered;  // decimal = entered * 10^-enteredPlaces
    std::int64_t enteredPlaces = 0;
    if (!decimal.digits.empty()) {
        mpz_set_str(entered.get(), decimal.digits.c_str(), 10);
        if (decimal.negative)
            mpz_neg(entered.get(), entered.get());
        enteredPlaces = -decimal.scale;
    }
    MpzValue storedScaled;  // stored = storedScaled * 10^-storedPlaces
    const auto storedPlaces = static_cast<std::int64_t>(ScaleToDecimal(storedScaled.get(), value));
    if (value.negative)
        mpz_neg(storedScaled.get(), storedScaled.get());
    // Bring both to the larger count of places, then subtract.
    const std::int64_t places = std::max<std::int64_t>({enteredPlaces, storedPlaces, 0});
    MpzValue ten;
    mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(places - enteredPlaces));
    mpz_mul(entered.get(), entered.get(), ten.get());
    mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(places - storedPlaces));
    mpz_mul(storedScaled.get(), storedScaled.get(), ten.get());
    mpz_sub(n, entered.get(), storedScaled.get());
    return static_cast<std::size_t>(places);
}

// A number as shortest digits d1 d2 ... dn and the power of ten of d1, laid
// out as std::to_chars lays it out: positional or scientific, whichever is
// shorter, positional on a tie; the exponent as the window's grammar reads it
// ("1e-7", "3.4028235e38").
std::string LayOut(bool negative, const std::string& digits, int exponent) {
    const auto n = static_cast<int>(digits.size());
    std::string scientific = digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    scientific += "e" + std::to_string(exponent);
    std::string positional;
    if (exponent >= n - 1) {
        positional = digits + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        positional = digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        positional = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // to_chars compares with its own exponent form, "e+38" or "e-07": at
    // least two digits and a sign.
    const std::size_t exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent).size();
    const std::size_t toCharsScientific =
        scientific.size() + (exponent >= 0 ? 1 : 0) + (exponentDigits < 2 ? 2 - exponentDigits : 0);
    const std::string& chosen = positional.size() <= toCharsScientific ? positional : scientific;
    return (negative ? "-" : "") + chosen;
}

// Shortest digits of a positive float or double from {fmt}, which writes
// them positional or with an exponent: "1.5e-07" -> ("15", -7), "0.001" ->
// ("1", -3), "120" -> ("12", 2).
template <typename T>
std::pair<std::string, int> ShortestNative(T value) {
    const std::string text = fmt::format("{}", value < 0 ? -value : value);
    const std::size_t e = std::min(text.find('e'), text.size());
    const std::string mantissa = text.substr(0, e);
    int exponent = e < text.size() ? std::stoi(text.substr(e + 1)) : 0;
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits =
        mantissa.substr(0, point) + (point < mantissa.size() ? mantissa.substr(point + 1) : "");
    const std::size_t first = digits.find_first_not_of('0');
    // The first significant digit is worth 10^(point - 1 - first) before the exponent.
    exponent += static_cast<int>(point) - 1 - static_cast<int>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

// The exact decimal of a positive finite value as significant digits and the
// power of ten of the first.
std::pair<std::string, int> ExactDigits(const TPattern& pattern) {
    TUnpacked value = detail::Unpack(pattern);
    value.negative = false;
    MpzValue n;
    const std::size_t places = ScaleToDecimal(n.get(), value);
    std::string digits = ToDecimal(n.get());
    const int exponent = static_cast<int>(digits.size()) - 1 - static_cast<int>(places);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

// digits (with the first worth 10^exponent) cut to k significant digits,
// plus `add` units in the last kept place; the exponent moves on a carry.
std::pair<std::string, int> Cut(const std::string& digits, int exponent, std::size_t k, int add) {
    std::string kept = digits.substr(0, std::min(k, digits.size()));
    kept.resize(k, '0');
    for (std::size_t i = kept.size(); add > 0 && i-- > 0;) {
        if (kept[i] == '9') {
            kept[i] = '0';
        } else {
            ++kept[i];
            add = 0;
        }
    }
    if (add > 0) {  // 99..9 + 1
        kept.insert(kept.begin(), '1');
        kept.pop_back();
        ++exponent;
    }
    kept.erase(kept.find_last_not_of('0') + 1);
    if (kept.empty())
        kept = "0";
    return {kept, exponent};
}

// A positive value sig * 2^exponent (sig of at most 128 bits) to `count`
// significant digits, cut toward zero: the digits, the power of ten of the
// first, and whether they are the whole value (then without trailing zeros).
struct TLeadingDigits {
    std::string digits;
    int exponent = 0;
    bool whole = false;
};

TLeadingDigits LeadingDigits(const detail::TUint128& sig, std::int64_t exponent,
                             std::size_t count) {
    MpzValue n;
    detail::SetUint128(n.get(), sig);
    // An odd n, so that the value is an integer times 10^-k exactly when
    // the power of two allows it.
    const mp_bitcnt_t zeros = mpz_scan1(n.get(), 0);
    mpz_tdiv_q_2exp(n.get(), n.get(), zeros);
    exponent += static_cast<std::int64_t>(zeros);
    MpfrValue x(128);
    mpfr_set_z_2exp(x.get(), n.get(), static_cast<mpfr_exp_t>(exponent), MPFR_RNDN);  // exact
    TLeadingDigits out;
    out.digits.resize(count + 2);
    mpfr_exp_t point = 0;  // the value is 0.d1 d2 ... * 10^point
    mpfr_get_str(out.digits.data(), &point, 10, count, x.get(), MPFR_RNDZ);
    out.digits.resize(count);
    out.exponent = static_cast<int>(point - 1);
    // The digits are the whole value when value * 10^k is an integer, k =
    // count - 1 - exponent: n * 2^(exponent + k) * 5^k with n odd.
    const std::int64_t k = static_cast<std::int64_t>(count) - 1 - out.exponent;
    out.whole = exponent + k >= 0;
    // n < 2^128 < 5^56: no higher power of five divides it.
    if (out.whole && k < 0) {
        if (-k >= 56) {
            out.whole = false;
            return out;
        }
        MpzValue five;
        mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(-k));
        out.whole = mpz_divisible_p(n.get(), five.get()) != 0;
    }
    if (out.whole)
        out.digits.erase(out.digits.find_last_not_of('0') + 1);
    return out;
}

// How the cuts of a value's digits compare with a bound (see LeadingDigits)
// of the same count of digits, without writing the cuts out: a cut of k
// digits, and the cut rounded up one unit in its last place.
class CutComparison {
public:
    CutComparison(const TLeadingDigits& value, const TLeadingDigits& bound)
        : value_(value), bound_(bound) {
        // Where the value's digits first differ from the bound's.
        while (mismatch_ < value.digits.size() && value.digits[mismatch_] == BoundDigit(mismatch_))
            ++mismatch_;
    }

    // -1, 0 or 1 as the first k digits compare with the bound.
    int Down(std::size_t k) const {
        if (value_.exponent != bound_.exponent)
            return value_.exponent < bound_.exponent ? -1 : 1;
        if (mismatch_ < k)
            return value_.digits[mismatch_] < BoundDigit(mismatch_) ? -1 : 1;
        return RestAfter(k);
    }

    // The same for the first k digits plus one unit of the last: the digits
    // before `j`, the last that is not a 9 (none: npos), and digit j plus one.
    int Up(std::size_t j) const {
        if (j == std::string::npos) {  // 99..9 + 1: a 1 at the next power of ten
            if (value_.exponent + 1 != bound_.exponent)
                return value_.exponent + 1 < bound_.exponent ? -1 : 1;
            if (BoundDigit(0) != '1')
                return '1' < BoundDigit(0) ? -1 : 1;
            return RestAfter(1);
        }
        if (value_.exponent != bound_.exponent)
            return value_.exponent < bound_.exponent ? -1 : 1;
        if (mismatch_ < j)
            return value_.digits[mismatch_] < BoundDigit(mismatch_) ? -1 : 1;
        const char raised = static_cast<char>(value_.digits[j] + 1);
        if (raised != BoundDigit(j))
            return raised < BoundDigit(j) ? -1 : 1;
        return RestAfter(j + 1);
    }

private:
    char BoundDigit(std::size_t i) const {
        return i < bound_.digits.size() ? bound_.digits[i] : '0';
    }
    // Digits that match the bound's first `length`: equal where nothing
    // follows in the bound, else below it.
    int RestAfter(std::size_t length) const {
        return bound_.whole && bound_.digits.size() <= length ? 0 : -1;
    }

    const TLeadingDigits& value_;
    const TLeadingDigits& bound_;
    std::size_t mismatch_ = 0;
};

// The candidates of ShortestDigits and ShortestDigitsBySearch, in their
// order: the two nearest of each length k from 1 to `lengths` - 1, nearest
// first, as cuts of the value's digits (the first worth 10^exponent), the
// whole digits being `whole` long (0: longer than those given). The first
// that `readsBack` takes.
template <typename ReadsBack>
std::optional<std::pair<std::string, int>> FirstReadBack(const std::string& digits, int exponent,
                                                         std::size_t lengths, std::size_t whole,
                                                         const ReadsBack& readsBack) {
    for (std::size_t k = 1; k < lengths; ++k) {
        const auto down = Cut(digits, exponent, k, 0);
        const auto up = Cut(digits, exponent, k, 1);
        // The nearer of the two first: compare the dropped digits. On a tie
        // (a 5 and nothing after it), up is first when down's last digit is odd.
        const bool tie = digits[k] == '5' && whole == k + 1;
        const bool upFirst = tie ? (digits[k - 1] - '0') % 2 != 0 : digits[k] >= '5';
        for (const auto& candidate : upFirst ? std::array{up, down} : std::array{down, up}) {
            if (readsBack(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

// 2 * sig + 1 (add > 0) or 2 * sig - 1 (otherwise), for 0 < sig < 2^127.
detail::TUint128 TwiceAnd(const detail::TUint128& sig, int add) {
    const detail::TUint128 twice = detail::ShiftLeft(sig, 1);
    if (add > 0)
        return {twice.high, twice.low | 1};
    return {twice.high - static_cast<std::uint64_t>(twice.low == 0), twice.low - 1};
}

// Significant digits enough for the shortest digits of a significand of p
// bits, and two more: shortest digits never need more than
// ceil(p log10(2)) + 1 (17 for double, 36 for binary128).
constexpr std::size_t ShortestSearchDigits(int p) {
    return static_cast<std::size_t>(p) * 30103 / 100000 + 4;
}

}  // namespace

std::pair<std::string, int> detail::ShortestDigitsBySearch(const TPattern& pattern) {
    const auto [digits, exponent] = ExactDigits(pattern);
    TPattern magnitude = pattern;
    if (pattern.negative()) {
        TUnpacked u = detail::Unpack(pattern);
        u.negative = false;
        magnitude = detail::PackExact(pattern.format(), u);
    }
    const auto readsBack = [&](const std::pair<std::string, int>& candidate) {
        TDecimal decimal;
        if (candidate.first != "0") {
            decimal.digits = candidate.first;
            decimal.scale = candidate.second - static_cast<int>(candidate.first.size()) + 1;
        }
        // A candidate beyond the largest value is never one, though a
        // saturating format stores its largest value for it.
        const detail::TRounded back =
            detail::RoundDecimalStraight(decimal, pattern.format(), rdNearest);
        return !back.overflow && back.pattern == magnitude;
    };
    return FirstReadBack(digits, exponent, digits.size(), digits.size(), readsBack)
        .value_or(std::pair{digits, exponent});
}

std::pair<std::string, int> detail::ShortestDigits(const TPattern& pattern) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    const TUnpacked u = detail::Unpack(pattern);
    const detail::TUint128 sig{u.high, u.low};
    const int p = layout.precision();
    // One significand bit (E8M0, and shapes without fraction bits) leaves
    // every significand odd, and ties to the other rule; an extended pattern
    // whose J bit does not match its exponent is not canonical.
    const bool canonical =
        !layout.explicitIntegerBit || ((u.low >> 63) != 0) == (pattern.biasedExponent() != 0);
    if (p < 2 || !canonical)
        return detail::ShortestDigitsBySearch(pattern);
    // The rounding interval: halfway to the neighbours on either side (the
    // one below is half as far at the bottom of a binade above the smallest
    // normal one; above the largest value, halfway to the step beyond it is
    // where overflow starts). Its ends read back where the stored
    // significand is even and takes the tie.
    const bool binadeBottom = pattern.biasedExponent() > layout.minNormalBiased() &&
                              sig == detail::ShiftLeft({0, 1}, p - 1);
    const bool even = (u.low & 1) == 0;
    const std::size_t count = ShortestSearchDigits(p);
    const TLeadingDigits above = LeadingDigits(TwiceAnd(sig, 1), u.exponent - 1, count);
    const TLeadingDigits below =
        binadeBottom ? LeadingDigits(TwiceAnd(detail::ShiftLeft(sig, 1), -1), u.exponent - 2, count)
                     : LeadingDigits(TwiceAnd(sig, -1), u.exponent - 1, count);
    const TLeadingDigits value = LeadingDigits(sig, u.exponent, count);
    const CutComparison low(value, below);
    const CutComparison high(value, above);
    const auto inside = [even](int fromLow, int fromHigh) {
        return (fromLow > 0 || (fromLow == 0 && even)) && (fromHigh < 0 || (fromHigh == 0 && even));
    };
    // The candidates of ShortestDigitsBySearch in its order, compared with
    // the bounds. Digits past those given decide nothing here: the
    // candidates stay shorter than the bounds' digits, and a value that is
    // not whole is no tie.
    const std::string& digits = value.digits;
    const std::size_t lengths = value.whole ? digits.size() : count - 1;
    std::size_t lastBelowNine = std::string::npos;
    for (std::size_t k = 1; k < lengths; ++k) {
        if (digits[k - 1] != '9')
            lastBelowNine = k - 1;
        const bool downInside = inside(low.Down(k), high.Down(k));
        const bool upInside = inside(low.Up(lastBelowNine), high.Up(lastBelowNine));
        const bool tie = value.whole && digits[k] == '5' && digits.size() == k + 1;
        const bool upFirst = tie ? (digits[k - 1] - '0') % 2 != 0 : digits[k] >= '5';
        if (upInside && (upFirst || !downInside))
            return Cut(digits, value.exponent, k, 1);
        if (downInside)
            return Cut(digits, value.exponent, k, 0);
    }
    if (value.whole)
        return {value.digits, value.exponent};
    return detail::ShortestDigitsBySearch(pattern);
}

namespace {

// The low `count` bits of high * 2^64 + low in upper-case hexadecimal digits.
std::string HexOfBits(std::uint64_t high, std::uint64_t low, int count) {
    std::string out(static_cast<std::size_t>((count + 3) / 4), '0');
    detail::WriteHexDigits(out.data(), high, low, out.size());
    return out;
}

}  // namespace

std::string ValueClassName(const TPattern& pattern) {
    const bool negative = pattern.negative();
    switch (pattern.valueClass()) {
        case vcZero:
            return negative ? "negative zero" : "zero";
        case vcSubnormal:
            return "subnormal";
        case vcNormal:
            return "normal";
        case vcInfinity:
            return negative ? "negative infinity" : "infinity";
        case vcQuietNaN:
            return FieldLayout(pattern.format()).encoding != enIeee ? "NaN" : "quiet NaN";
        case vcSignalingNaN:
            return "signaling NaN";
        case vcPseudoInfinity:
            return "pseudo-infinity (invalid)";
        case vcPseudoNaN:
            return "pseudo-NaN (invalid)";
        case vcUnnormal:
            return "unnormal (invalid)";
        case vcPseudoDenormal:
            return "pseudo-denormal";
    }
    return "";
}

std::string NanPayload(const TPattern& pattern) {
    const TValueClass c = pattern.valueClass();
    if ((c != vcQuietNaN && c != vcSignalingNaN) ||
        FieldLayout(pattern.format()).encoding != enIeee)
        return "";
    // The bits below the quiet bit: the top fraction bit.
    const int bits = FieldLayout(pattern.format()).fractionBits() - 1;
    std::uint64_t low = pattern.coefficientLow();
    std::uint64_t high = pattern.coefficientHigh();
    if (bits < 64) {
        low &= (std::uint64_t{1} << bits) - 1;
        high = 0;
    } else {
        high &= (std::uint64_t{1} << (bits - 64)) - 1;
    }
    return "0x" + HexOfBits(high, low, bits);
}

std::string ExactDecimal(const TPattern& pattern) {
    if (pattern.isNaN())
        return "nan";
    if (pattern.valueClass() == vcInfinity)
        return pattern.negative() ? "-inf" : "inf";
    return ExactFinite(detail::Unpack(pattern));
}

std::optional<TPattern> CanonicalPattern(const TPattern& pattern) {
    switch (pattern.valueClass()) {
        case vcPseudoInfinity:
        case vcPseudoNaN:
            return std::nullopt;
        case vcUnnormal:
        case vcPseudoDenormal: {
            return detail::PackExact(pattern.format(), detail::Unpack(pattern));
        }
        default:
            return pattern;
    }
}

namespace {

// ShortenedDecimal's scientific form of a number whose `count` significant
// digits start with `leading` (all of them, or past kMaxSignificantDigits
// the first kLeadingDigits) and end with `trailing` (the last
// kTrailingDigits, where some are left out), the first worth 10^exponent.
std::string ScientificShortened(std::string_view sign, std::string_view leading,
                                std::string_view trailing, std::size_t count, std::int64_t exponent,
                                std::string_view space) {
    std::string significant(leading);
    if (count > kMaxSignificantDigits) {
        const std::size_t left = count - kLeadingDigits - kTrailingDigits;
        significant = std::string(leading.substr(0, kLeadingDigits)) + "\u2026(" +
                      std::to_string(left) + std::string(space) + "more" + std::string(space) +
                      "digits)\u2026" + std::string(trailing);
    }
    const std::string dot = significant.size() > 1 ? "." : "";
    return std::string(sign) + significant.substr(0, 1) + dot + significant.substr(1) + "e" +
           std::to_string(exponent);
}

}  // namespace

std::string ShortenedDecimal(std::string_view positional, std::string_view space) {
    if (positional.size() <= kMaxPositionalLength)
        return std::string(positional);
    std::string sign;
    if (!positional.empty() && positional[0] == '-') {
        sign = "-";
        positional.remove_prefix(1);
    }
    const std::size_t point = std::min(positional.find('.'), positional.size());
    std::string digits(positional.substr(0, point));
    if (point < positional.size())
        digits.append(positional.substr(point + 1));
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return sign + "0";
    const std::size_t last = digits.find_last_not_of('0');
    // The first significant digit is worth 10^(point - 1 - first).
    const auto exponent = static_cast<std::int64_t>(point) - 1 - static_cast<std::int64_t>(first);
    const std::string_view significant = std::string_view(digits).substr(first, last - first + 1);
    const std::string_view trailing =
        significant.substr(significant.size() - std::min(significant.size(), kTrailingDigits));
    return ScientificShortened(sign, significant, trailing, significant.size(), exponent, space);
}

std::string ShortenedExactDecimal(const TPattern& pattern, std::string_view space) {
    if (pattern.isNaN() || pattern.valueClass() == vcInfinity)
        return ExactDecimal(pattern);
    const TUnpacked value = detail::Unpack(pattern);
    if (value.high == 0 && value.low == 0)
        return ExactDecimal(pattern);
    // |value| = n * 2^q with n odd.
    MpzValue n;
    detail::SetUint128(n.get(), {value.high, value.low});
    const mp_bitcnt_t zeros = mpz_scan1(n.get(), 0);
    mpz_tdiv_q_2exp(n.get(), n.get(), zeros);
    const std::int64_t q = value.exponent + static_cast<std::int64_t>(zeros);
    // At most this long in positional decimal, below 2^(bits + q): short
    // enough to write out in full.
    const auto top = static_cast<std::int64_t>(mpz_sizeinbase(n.get(), 2)) + q;
    const std::int64_t longest =
        (value.negative ? 1 : 0) + (top > 0 ? top * 30103 / 100000 + 1 : 1) + (q < 0 ? 1 - q : 0);
    if (longest <= static_cast<std::int64_t>(kMaxPositionalLength))
        return ExactDecimal(pattern);
    MpfrValue x(128);
    mpfr_set_z_2exp(x.get(), n.get(), static_cast<mpfr_exp_t>(q), MPFR_RNDN);  // exact
    std::string leading(kLeadingDigits + 2, '\0');
    mpfr_exp_t point = 0;  // |value| = 0.d1 d2 ... * 10^point
    mpfr_get_str(leading.data(), &point, 10, kLeadingDigits, x.get(), MPFR_RNDZ);
    leading.resize(kLeadingDigits);
    const std::int64_t exponent = point - 1;
    // The last nonzero digit: below the point n * 5^-q * 10^q ends at 10^q;
    // the integer n * 2^q ends in as many zeros as 10 divides it.
    MpzValue five;
    std::int64_t zerosAtEnd = 0;
    if (q >= 0) {
        MpzValue rest;
        mpz_set_ui(five.get(), 5);
        zerosAtEnd = std::min<std::int64_t>(
            q, static_cast<std::int64_t>(mpz_remove(rest.get(), n.get(), five.get())));
    }
    const std::int64_t lastPlace = q < 0 ? q : zerosAtEnd;
    const auto count = static_cast<std::size_t>(exponent - lastPlace + 1);
    // The positional text: the whole part ("0" below 1), and the point and
    // -q places below it.
    const std::size_t length = (value.negative ? 1 : 0) +
                               static_cast<std::size_t>(exponent >= 0 ? exponent + 1 : 1) +
                               static_cast<std::size_t>(q < 0 ? 1 - q : 0);
    if (length <= kMaxPositionalLength)
        return ExactDecimal(pattern);
    const std::string_view sign = value.negative ? "-" : "";
    if (count <= kMaxSignificantDigits) {
        // Every significant digit, exactly (at least two asked for).
        std::string digits(std::max<std::size_t>(count, 2) + 2, '\0');
        mpfr_get_str(digits.data(), &point, 10, std::max<std::size_t>(count, 2), x.get(),
                     MPFR_RNDZ);
        digits.resize(count);
        return ScientificShortened(sign, digits, "", count, exponent, space);
    }
    // The last digits: the integer |value| / 10^lastPlace modulo 10^4, from
    // n * 5^-q below the point, or (n / 5^zeros) * 2^(q - zeros) above it.
    MpzValue modulus;
    mpz_ui_pow_ui(modulus.get(), 10, kTrailingDigits);
    MpzValue factor;
    if (q < 0) {
        mpz_set_ui(five.get(), 5);
        mpz_powm_ui(factor.get(), five.get(), static_cast<unsigned long>(-q), modulus.get());
    } else {
        mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(zerosAtEnd));
        mpz_divexact(n.get(), n.get(), five.get());
        MpzValue two;
        mpz_set_ui(two.get(), 2);
        mpz_powm_ui(factor.get(), two.get(), static_cast<unsigned long>(q - zerosAtEnd),
                    modulus.get());
    }
    mpz_mul(n.get(), n.get(), factor.get());
    mpz_mod(n.get(), n.get(), modulus.get());
    std::string trailing = ToDecimal(n.get());
    trailing.insert(0, kTrailingDigits - trailing.size(), '0');
    return ScientificShortened(sign, leading, trailing, count, exponent, space);
}

std::optional<std::string> ErrorDecimal(const TDecimal& decimal, const TPattern& stored) {
    if (!stored.isFinite())
        return std::nullopt;
    MpzValue n;
    const std::size_t places = ErrorScaled(n.get(), decimal, stored);
    return Positional(n.get(), places);
}

namespace {

// An error in units in the last place, rounded to 256 bits, as ErrorInUlps
// writes it: four significant digits, or more where fewer would show a value
// that is not a half or a whole as one (0.50000005 must not read 0.5).
// With `passOverWhole`, the counts of digits that end at or above the units
// place, which show a whole number (for a value of at least 10^x every
// count up to x + 1), are passed over: x from the power of two below the
// value, never above the truth.
std::string UlpsText(mpfr_ptr value, bool isHalfOrWhole, bool passOverWhole) {
    MpfrValue shown(256);
    char buffer[80];
    int first = 4;
    if (passOverWhole && !isHalfOrWhole && !mpfr_zero_p(value) && mpfr_get_exp(value) > 1) {
        const long x = (static_cast<long>(mpfr_get_exp(value)) - 1) * 30102 / 100000;
        first = static_cast<int>(std::clamp<long>(x + 2, 4, 40));
    }
    for (int digits = first;; ++digits) {
        mpfr_snprintf(buffer, sizeof buffer, "%.*Rg", digits, value);
        mpfr_set_str(shown.get(), buffer, 10, MPFR_RNDN);
        mpfr_mul_2ui(shown.get(), shown.get(), 1, MPFR_RNDN);
        if (isHalfOrWhole || !mpfr_integer_p(shown.get()) || digits >= 40)
            return buffer;
    }
}

// An MPFR number that holds n exactly.
void SetExactly(MpfrValue& x, mpz_srcptr n) {
    const auto bits = static_cast<mpfr_prec_t>(mpz_sizeinbase(n, 2));
    mpfr_set_prec(x.get(), std::max<mpfr_prec_t>(bits, MPFR_PREC_MIN));
    mpfr_set_z(x.get(), n, MPFR_RNDN);
}

}  // namespace

std::optional<std::string> detail::ErrorInUlpsByFraction(const TDecimal& decimal,
                                                         const TPattern& stored) {
    if (!stored.isFinite())
        return std::nullopt;
    MpzValue n;
    const auto places = static_cast<long>(ErrorScaled(n.get(), decimal, stored));
    // n * 10^-places / 2^q = n * 2^(-places - q) / 5^places, exactly.
    const long twos =
        -places - static_cast<long>(detail::LastPlaceExponent(*CanonicalPattern(stored)));
    MpqValue ulps;
    mpz_set(mpq_numref(ulps.get()), n.get());
    mpz_ui_pow_ui(mpq_denref(ulps.get()), 5, static_cast<unsigned long>(places));
    if (twos >= 0)
        mpz_mul_2exp(mpq_numref(ulps.get()), mpq_numref(ulps.get()),
                     static_cast<mp_bitcnt_t>(twos));
    else
        mpz_mul_2exp(mpq_denref(ulps.get()), mpq_denref(ulps.get()),
                     static_cast<mp_bitcnt_t>(-twos));
    mpq_canonicalize(ulps.get());
    // A result is a tie, or exact, only when it is an integer or a half:
    // 2 * ulps is then an integer.
    const bool isHalfOrWhole = mpz_cmp_ui(mpq_denref(ulps.get()), 2) <= 0;
    MpfrValue value(256);
    mpfr_set_q(value.get(), ulps.get(), MPFR_RNDN);
    return UlpsText(value.get(), isHalfOrWhole, false);
}

std::optional<std::string> ErrorInUlps(const TDecimal& decimal, const TPattern& stored) {
    if (!stored.isFinite())
        return std::nullopt;
    // With the decimal entered * 10^s, the stored value m * 2^e and the last
    // place 2^q:
    //   ulps = entered * 10^s / 2^q - m * 2^(e - q)
    //        = n * 2^low / 5^max(-s, 0), low = min(s - q, e - q, 0), where
    //   n = entered * 5^max(s, 0) * 2^(s - q - low) - m * 5^max(-s, 0) * 2^(e - q - low),
    // an integer of about as many bits as the decimal's exact value needs.
    const TUnpacked value = detail::Unpack(stored);
    const std::int64_t q = detail::LastPlaceExponent(*CanonicalPattern(stored));
    MpzValue entered;
    std::int64_t s = 0;
    if (!decimal.digits.empty()) {
        mpz_set_str(entered.get(), decimal.digits.c_str(), 10);
        if (decimal.negative)
            mpz_neg(entered.get(), entered.get());
        s = decimal.scale;
    }
    MpzValue m;
    detail::SetUint128(m.get(), {value.high, value.low});
    if (value.negative)
        mpz_neg(m.get(), m.get());
    const std::int64_t low = std::min({s - q, value.exponent - q, std::int64_t{0}});
    MpzValue five;  // 5^|s|
    mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(s < 0 ? -s : s));
    mpz_mul(s > 0 ? entered.get() : m.get(), s > 0 ? entered.get() : m.get(), five.get());
    mpz_mul_2exp(entered.get(), entered.get(), static_cast<mp_bitcnt_t>(s - q - low));
    mpz_mul_2exp(m.get(), m.get(), static_cast<mp_bitcnt_t>(value.exponent - q - low));
    MpzValue n;
    mpz_sub(n.get(), entered.get(), m.get());
    // A result is a tie, or exact, only when it is an integer or a half:
    // 2 * ulps = n * 2^(low + 1) / 5^max(-s, 0) is then an integer.
    const bool isHalfOrWhole =
        (s >= 0 || mpz_divisible_p(n.get(), five.get()) != 0) &&
        (low >= -1 || mpz_divisible_2exp_p(n.get(), static_cast<mp_bitcnt_t>(-low - 1)) != 0);
    // Rounded once, correctly, from exact operands: the same as the reduced
    // fraction rounded.
    MpfrValue ulps(256);
    if (s < 0) {
        MpfrValue numerator(MPFR_PREC_MIN);
        MpfrValue denominator(MPFR_PREC_MIN);
        SetExactly(numerator, n.get());
        SetExactly(denominator, five.get());
        mpfr_div(ulps.get(), numerator.get(), denominator.get(), MPFR_RNDN);
    } else {
        mpfr_set_z(ulps.get(), n.get(), MPFR_RNDN);
    }
    mpfr_mul_2si(ulps.get(), ulps.get(), static_cast<long>(low), MPFR_RNDN);
    return UlpsText(ulps.get(), isHalfOrWhole, true);
}

namespace {

// The next value of larger or smaller magnitude, with the same sign.
std::optional<TPattern> StepMagnitude(const TPattern& pattern, bool larger) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    TUnpacked u = detail::Unpack(pattern);
    const std::uint64_t hidden = std::uint64_t{1}
                                 << (layout.precision() - 1 < 64 ? layout.precision() - 1 : 0);
    if (larger) {
        if (pattern == detail::LargestFinite(pattern.format(), u.negative)) {
            // An infinity beyond it, where the format has one.
            const TPattern infinity = detail::Infinity(pattern.format(), u.negative);
            return infinity.valueClass() != vcInfinity ? std::nullopt
                                                       : std::optional<TPattern>(infinity);
        }
        u.low += 1;
        if (u.low == 0)
            u.high += 1;
    } else {
        // At the bottom of a binade the step below is half as large.
        const unsigned lowest = layout.minNormalBiased();
        const bool binadeBottom = pattern.biasedExponent() > lowest && u.high == 0 &&
                                  layout.precision() <= 64 && u.low == hidden;
        if (binadeBottom) {
            u.low = u.low == 0 ? 0 : (u.low << 1) - 1;
            u.exponent -= 1;
            if (layout.precision() == 64)  // 2^63 * 2 - 1 does not fit: write 2^64 - 1
                u.low = ~std::uint64_t{0};
        } else if (layout.precision() > 64 && pattern.biasedExponent() > lowest && u.low == 0 &&
                   u.high == (std::uint64_t{1} << (layout.precision() - 65))) {
            u.high = (u.high << 1) - 1;
            u.low = ~std::uint64_t{0};
            u.exponent -= 1;
        } else {
            if (u.low == 0)
                u.high -= 1;
            u.low -= 1;
        }
    }
    return detail::PackExact(pattern.format(), u);
}

// A zero, or an extended unnormal whose coefficient is all zeros: its value
// is zero too.
bool IsZeroPattern(const TPattern& pattern) {
    return pattern.valueClass() == vcZero ||
           (pattern.valueClass() == vcUnnormal && pattern.coefficientLow() == 0);
}

// The next value up (or down): from a zero of either sign, the smallest
// subnormal of that direction's sign.
std::optional<TPattern> Next(const TPattern& pattern, bool up) {
    const std::optional<TPattern> value = CanonicalPattern(pattern);
    if (!value || !value->isFinite())
        return std::nullopt;
    // The smallest value of a format without zero (E8M0) has none below it.
    if (!up && !FieldLayout(value->format()).hasSign() && value->biasedExponent() == 0 &&
        value->coefficientLow() == 0)
        return std::nullopt;
    if (IsZeroPattern(*value))
        return detail::PackExact(value->format(),
                                 {!up, 0, 1, detail::LastPlaceExponent(TPattern(value->format()))});
    return StepMagnitude(*value, up != value->negative());
}

}  // namespace

std::optional<TPattern> NextUp(const TPattern& pattern) {
    return Next(pattern, true);
}

std::optional<TPattern> NextDown(const TPattern& pattern) {
    return Next(pattern, false);
}

std::string ShortestDecimal(const TPattern& stored) {
    const std::optional<TPattern> canonical = CanonicalPattern(stored);
    if (!canonical)
        return "";
    const TPattern& pattern = *canonical;
    if (pattern.isNaN())
        return "nan";
    if (pattern.valueClass() == vcInfinity)
        return pattern.negative() ? "-inf" : "inf";
    if (IsZeroPattern(pattern))
        return pattern.negative() ? "-0" : "0";
    std::pair<std::string, int> shortest;
    if (pattern.format() == ffSingle) {
        float value;
        const auto bits = static_cast<std::uint32_t>(pattern.low());
        std::memcpy(&value, &bits, sizeof value);
        shortest = ShortestNative(value);
    } else if (pattern.format() == ffDouble) {
        double value;
        const std::uint64_t bits = pattern.low();
        std::memcpy(&value, &bits, sizeof value);
        shortest = ShortestNative(value);
    } else {
        shortest = detail::ShortestDigits(pattern);
    }
    return LayOut(pattern.negative(), shortest.first, shortest.second);
}

std::string HexFloat(const TPattern& pattern) {
    if (!CanonicalPattern(pattern))
        return "";
    if (pattern.isNaN())
        return "nan";
    if (pattern.valueClass() == vcInfinity)
        return pattern.negative() ? "-inf" : "inf";
    const TFormatLayout layout = FieldLayout(pattern.format());
    const std::string sign = pattern.negative() ? "-" : "";
    const int fractionBits = layout.fractionBits();
    std::uint64_t low = pattern.coefficientLow();
    std::uint64_t high = pattern.coefficientHigh();
    int lead = pattern.biasedExponent() >= layout.minNormalBiased() ? 1 : 0;
    if (layout.explicitIntegerBit) {
        lead = static_cast<int>(low >> 63);
        low &= ~(std::uint64_t{1} << 63);
    }
    if (lead == 0 && low == 0 && high == 0)
        return sign + "0x0p+0";
    // The fraction padded on the right to whole hexadecimal digits.
    const int pad = (4 - fractionBits % 4) % 4;
    high = (high << pad) | (pad > 0 ? low >> (64 - pad) : 0);
    low <<= pad;
    std::string digits = HexOfBits(high, low, fractionBits + pad);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    digits.erase(digits.find_last_not_of('0') + 1);
    const long exponent = std::max(static_cast<long>(pattern.biasedExponent()),
                                   static_cast<long>(layout.minNormalBiased())) -
                          layout.bias();
    return sign + "0x" + std::to_string(lead) + (digits.empty() ? "" : "." + digits) + "p" +
           (exponent >= 0 ? "+" : "") + std::to_string(exponent);
}

std::string ExponentMeaning(const TPattern& pattern) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    const unsigned biased = pattern.biasedExponent();
    const int bias = layout.bias();
    const std::string biasText = ", bias " + std::to_string(bias) + ": ";
    const TValueClass c = pattern.valueClass();
    if (layout.encoding == enFnuz && pattern.isNaN())
        return "E = 0 with the sign bit alone: not a number";
    if (biased == layout.maxBiased() && c != vcNormal) {
        return "E = " + std::to_string(biased) +
               ", all ones: " + (c == vcInfinity ? "an infinity" : "not a number");
    }
    if (biased < layout.minNormalBiased()) {
        return "E = 0" + biasText + "2^(1-" + std::to_string(bias) + ") = 2^" +
               std::to_string(1 - bias) +
               (layout.explicitIntegerBit ? ", as E = 1" : ", with no hidden 1 before M");
    }
    const std::string e = std::to_string(biased);
    return "E = " + e + biasText + "2^(" + e + "-" + std::to_string(bias) + ") = 2^" +
           std::to_string(static_cast<int>(biased) - bias);
}

TCoefficientMeaning CoefficientMeaning(const TPattern& pattern) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    const TValueClass c = pattern.valueClass();
    if (!pattern.isFinite()) {
        if (c == vcInfinity)
            return {"M = 0: an infinity", std::nullopt};
        const std::string payload = NanPayload(pattern);
        return {ValueClassName(pattern) + (payload.empty() ? "" : ", payload " + payload),
                std::nullopt};
    }
    const int fractionBits = layout.fractionBits();
    TUnpacked u = detail::Unpack(pattern);
    u.negative = false;
    u.exponent = -fractionBits;
    if (layout.explicitIntegerBit)
        return {"J.M = " + ExactFinite(u), std::nullopt};
    if (pattern.biasedExponent() >= layout.minNormalBiased())
        return {"1.M = " + ExactFinite(u), std::nullopt};
    return {"0.M = " + ExactFinite(u),
            "value = (-1)^S*(0.M)*2^(" + std::to_string(1 - layout.bias()) + ")"};
}

std::string BeyondLargest(TFloatFormat format) {
    return std::string("beyond the largest ") + FormatLayout(format).name;
}

std::string LargestFiniteText(TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    if (layout.largestText != nullptr)
        return layout.largestText;
    const TPattern largest = detail::LargestFinite(format, false);
    const std::string exact = ExactDecimal(largest);
    return exact.size() <= 17 ? exact : ShortestDecimal(largest);
}

std::string OverflowThreshold(TFloatFormat format) {
    // Halfway between the largest finite value and the next step up:
    // (2 * largest significand + 1) * 2^(its last place - 1).
    const TPattern largest = detail::LargestFinite(format, false);
    TUnpacked u = detail::Unpack(largest);
    u.high = (u.high << 1) | (u.low >> 63);
    u.low = (u.low << 1) | 1;
    u.exponent -= 1;
    return ExactFinite(u);
}

namespace {

std::string DescribeCharacter(unsigned char c) {
    if (c > 32 && c < 127)
        return std::string("'") + static_cast<char>(c) + "'";
    return "code " + std::to_string(c);
}

}  // namespace

std::string OverflowReason(TFloatFormat format, TRounding rounding, bool negative, TPath path) {
    const TFormatLayout& layout = FormatLayout(format);
    const std::string name = layout.name;
    const std::string largest = LargestFiniteText(format);
    // The step above the largest finite value: the power of two above its
    // binade, or where the all-ones pattern is the NaN (E4M3) one more unit
    // in its top binade.
    const int p = layout.precision();
    const bool belowAllOnes = layout.largestBelowAllOnes();
    const int top = static_cast<int>(layout.largestBiased()) - layout.bias();
    const std::string step =
        belowAllOnes ? ExactFinite({false, 0, (std::uint64_t{1} << p) - 1, top - (p - 1)})
                     : "2^" + std::to_string(top + 1);
    const std::string head = BeyondLargest(format) + ": ";
    // The limits are magnitudes: a negative value passes them below zero.
    const std::string is = negative ? "is in magnitude " : "is ";
    if (rounding == rdNearest) {
        // A largest value with an even significand (E4M3's) takes the tie.
        return head + (path == paDirect ? "the text " : "rounded to the 80-bit intermediate, it ") +
               is + (belowAllOnes ? "above " : "at least ") +
               ShortenedDecimal(OverflowThreshold(format)) + ", halfway between the largest " +
               name + ", " + largest + ", and " + step;
    }
    const std::string how =
        (path == paDirect ? std::string("the text ")
                          : std::string("rounded ") + RoundingName(rounding).words +
                                ", the 80-bit intermediate ") +
        is;
    if (detail::TowardZero(rounding, negative))
        return head + how + "at least " + step + ", the step above the largest " + name + ", " +
               largest;
    return head + how + BeyondLargest(format) + ", " + largest;
}

std::string FailureReason(const TConversion& conversion) {
    switch (conversion.failure) {
        case fkNone:
            return "";
        case fkNotANumber:
            switch (conversion.breakAt) {
                case bkEmpty:
                    return "not a number: the entry is empty";
                case bkEnd:
                    return "not a number: it ends before the number is complete";
                case bkCharacter:
                    break;
            }
            return "not a number from character " + std::to_string(conversion.position + 1) +
                   " on (" +
                   DescribeCharacter(static_cast<unsigned char>(conversion.breakCharacter)) + ")";
        case fkExponentTooLarge:
            return "the exponent is too large: exponents run from -4999 to 4999";
        case fkBeyondExtended:
            return "beyond the extended range, about 1.19e4932";
        case fkOverflow: {
            // The masked response keeps the value's sign, but for the FNUZ
            // formats' NaN, which is the sign bit alone: the intermediate has it.
            const bool fnuzNaN = FieldLayout(conversion.stored.format()).encoding == enFnuz &&
                                 conversion.stored.isNaN();
            return OverflowReason(
                conversion.format, conversion.options.rounding,
                fnuzNaN ? conversion.intermediate.negative : conversion.stored.negative(),
                conversion.options.path);
        }
    }
    return "";
}

}  // namespace floatformats
