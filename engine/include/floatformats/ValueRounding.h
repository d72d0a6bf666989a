// Values that are binary numbers already (float, double, long double,
// integers) rounded to a format, the x87 way and without any text: loaded
// into the 80-bit extended format, which holds each of them exactly (so the
// first step raises no flag and both paths agree), then rounded once to the
// format in the options' direction, with its flags and the options' overflow
// mode. For arrays: one TValueRounding is made for a format and options, and
// rounds any number of values, from any number of threads at once.
//
//   const ff::TValueRounding toE4M3(ff::ffE4M3, ff::TOptions{}.withRounding(ff::rdUp));
//   ff::TRoundedValue r = toE4M3(0.1);   // r.low == 0x1D (0.1015625), r.flags == flInexact
//
// A signalling NaN raises invalid as the load into the extended format does,
// and becomes quiet. The options' syntax, separator and path do not apply.
#pragma once

#include <cstdint>
#include <cstring>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

namespace floatformats {

// A rounded value: the pattern's low and high 64 bits (high is 0 for formats
// of at most 64 bits), and the flags the rounding raises (see TFlag).
struct TRoundedValue {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    TFlags flags = 0;
};

class TValueRounding {
public:
    // Throws std::invalid_argument for a format IsValidFormat refuses.
    explicit TValueRounding(TFloatFormat format, const TOptions& options = {});

    TFloatFormat format() const { return layout_.format; }
    const TFormatLayout& layout() const { return layout_; }

    TRoundedValue operator()(double value) const {
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof value, "a 64-bit double");
        std::memcpy(&bits, &value, sizeof bits);
        const bool negative = (bits >> 63) != 0;
        const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (quick_ && biased != 0 && biased != 0x7FF)
            return Normalized(negative, (fraction | (std::uint64_t{1} << 52)) << 11, biased - 1023);
        if (quick_ && biased == 0 && fraction == 0)
            return {negative ? negativeZero_ : 0, 0, 0};
        return OfDouble(value);
    }
    TRoundedValue operator()(float value) const { return (*this)(static_cast<double>(value)); }

    // Integers, exact in the extended format as in no double past 2^53.
    TRoundedValue operator()(std::int64_t value) const {
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
        return Integer(negative, magnitude);
    }
    TRoundedValue operator()(std::uint64_t value) const { return Integer(false, value); }

    // Any extended value, the encodings the x87 refuses included.
    TRoundedValue operator()(const TExtended& value) const;

private:
    // The leading bit's position in a nonzero word, from 0.
    static int LeadingBit(std::uint64_t word) {
        int bit = 63;
        while ((word >> bit) == 0)
            --bit;
        return bit;
    }

    TRoundedValue Integer(bool negative, std::uint64_t magnitude) const {
        if (magnitude == 0)
            return (*this)(TExtended{});
        const int lead = LeadingBit(magnitude);
        if (!quick_)
            return (*this)(TExtended{negative, static_cast<std::uint16_t>(TExtended::kBias + lead),
                                     magnitude << (63 - lead)});
        return Normalized(negative, magnitude << (63 - lead), lead);
    }

    // A nonzero finite value (-1)^negative * significand * 2^(lead - 63),
    // significand's top bit set, into a quick format (see quick_).
    TRoundedValue Normalized(bool negative, std::uint64_t significand, std::int64_t lead) const {
        if (lead > maxLead_)
            return {overflowWord_[negative], 0, flOverflow | flInexact};
        const std::int64_t minExponent = minExponent_;
        const int p = precision_;
        // The result's last place, normal or subnormal, as a shift of the significand.
        const std::int64_t shift = 64 - p + (lead < minExponent ? minExponent - lead : 0);
        std::uint64_t kept = 0;
        bool roundBit = false;
        bool below = false;
        if (shift < 64) {
            kept = significand >> shift;
            const std::uint64_t rest = significand << (64 - shift);
            roundBit = (rest >> 63) != 0;
            below = (rest << 1) != 0;
        } else {
            roundBit = shift == 64;
            below = shift > 64 || (significand << 1) != 0;
        }
        const bool inexact = roundBit || below;
        const bool away = (rounding_ == rdUp && !negative) || (rounding_ == rdDown && negative);
        const bool up =
            rounding_ == rdNearest ? roundBit && (below || (kept & 1) != 0) : inexact && away;
        kept += static_cast<std::uint64_t>(up);
        // The exponent field less one, above a kept significand that carries
        // its integer bit into the field (a subnormal's field is 0).
        const std::int64_t base = (lead > minExponent ? lead : minExponent) - 1 + bias_;
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(base) << (p - 1)) + kept;
        if (magnitude > largest_)
            return {overflowWord_[negative], 0, flOverflow | flInexact};
        TFlags flags = inexact ? TFlags{flInexact} : 0;
        if (inexact && lead < minExponent && Tiny(negative, significand, lead))
            flags |= flUnderflow;
        const std::uint64_t sign = negative && (magnitude != 0 || signedZero_) ? signBit_ : 0;
        return {sign | magnitude, 0, flags};
    }

    // Tiny as the x87 detects it: rounded to the precision with no limit on
    // the exponent, the value is still below the smallest normal value.
    bool Tiny(bool negative, std::uint64_t significand, std::int64_t lead) const {
        if (lead < minExponent_ - 1)
            return true;
        const int shift = 64 - precision_;
        const std::uint64_t kept = significand >> shift;
        const std::uint64_t rest = significand << (64 - shift);
        const bool roundBit = (rest >> 63) != 0;
        const bool below = (rest << 1) != 0;
        const bool away = (rounding_ == rdUp && !negative) || (rounding_ == rdDown && negative);
        const bool up = rounding_ == rdNearest ? roundBit && (below || (kept & 1) != 0)
                                               : (roundBit || below) && away;
        return !(up && kept == (std::uint64_t{1} << precision_) - 1);
    }

    TRoundedValue OfDouble(double value) const;

    TFormatLayout layout_;  // a copy: a shape's layout is a value made for the call
    TOptions options_;
    TRounding rounding_;
    // Formats of at most 64 bits with a sign, a hidden integer bit and fewer
    // than 64 bits of precision take the inline rounding; others the engine's.
    bool quick_ = false;
    int precision_ = 0;
    std::int64_t minExponent_ = 0;  // of the smallest normal value
    std::int64_t maxLead_ = 0;      // the largest finite value's leading exponent
    std::int64_t bias_ = 0;
    std::uint64_t largest_ = 0;  // the largest finite value's pattern, sign aside
    std::uint64_t signBit_ = 0;
    std::uint64_t negativeZero_ = 0;  // FNUZ formats have none: +0
    bool signedZero_ = true;
    std::uint64_t overflowWord_[2] = {0, 0};  // what an overflow stores, by sign
};

}  // namespace floatformats
