#include <floatformats/ValueRounding.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "Binary.h"

namespace floatformats {

namespace {

TFormatLayout ValidLayout(TFloatFormat format) {
    if (!IsValidFormat(format))
        throw std::invalid_argument("not a valid format");
    return FormatLayout(format);
}

}  // namespace

TValueRounding::TValueRounding(TFloatFormat format, const TOptions& options)
    : layout_(ValidLayout(format)), options_(options), rounding_(options.rounding) {
    const TFormatLayout& layout = layout_;
    precision_ = layout.precision();
    quick_ = layout.bits <= 64 && layout.hasSign() && !layout.explicitIntegerBit && precision_ < 64;
    minExponent_ = layout.minExponent();
    maxLead_ = static_cast<std::int64_t>(layout.largestBiased()) - layout.bias();
    bias_ = layout.bias();
    largest_ = detail::LargestFinite(format, false).low();
    // The quick rounding's sign bit: formats over 64 bits take the engine's.
    if (quick_)
        signBit_ = std::uint64_t{1} << (layout.bits - 1);
    signedZero_ = layout.encoding != enFnuz;
    negativeZero_ = signedZero_ ? signBit_ : 0;
    for (const bool negative : {false, true}) {
        const TPattern response = options.overflow == ovSaturate
                                      ? detail::LargestFinite(format, negative)
                                      : detail::MaskedOverflow(format, negative, rounding_).pattern;
        overflowWord_[negative ? 1 : 0] = response.low();
    }
}

TRoundedValue TValueRounding::operator()(const TExtended& value) const {
    detail::TRounded rounded = detail::Narrow(value, layout_.format, rounding_);
    if (rounded.overflow && options_.overflow == ovSaturate)
        rounded.pattern = detail::LargestFinite(layout_.format, value.negative);
    return {rounded.pattern.low(), rounded.pattern.high(), rounded.flags};
}

TRoundedValue TValueRounding::OfDouble(double value) const {
    // The double's fields as an extended value: exact, subnormals normalised,
    // infinities and NaNs (their payload at the top) kept.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    TExtended extended;
    extended.negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        extended.exponent = 0x7FFF;
        extended.significand = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (biased != 0) {
        extended.exponent = static_cast<std::uint16_t>(biased - 1023 + TExtended::kBias);
        extended.significand = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (fraction != 0) {
        const int lead = LeadingBit(fraction);
        extended.exponent = static_cast<std::uint16_t>(lead - 1074 + TExtended::kBias);
        extended.significand = fraction << (63 - lead);
    }
    return (*this)(extended);
}

}  // namespace floatformats
