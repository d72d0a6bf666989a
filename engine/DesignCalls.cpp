// The throwing calls, each a thin wrapper over Convert.
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>

#include <algorithm>

#include "Binary.h"

namespace floatformats {
namespace {

TOptions DesignOptions() {
    return TOptions{}.withDecimalSeparator(DecimalSeparator);
}

// The exception that stands for a failed conversion.
[[noreturn]] void Throw(const TConversion& c) {
    switch (c.failure) {
        case fkOverflow:
            throw EOverflow(FailureReason(c), c.format);
        case fkBeyondExtended:
            throw EConvertError(FailureReason(c), EConvertError::Cause::BeyondExtended);
        case fkNone:
        case fkNotANumber:
        case fkExponentTooLarge:
            break;
    }
    throw EConvertError(FailureReason(c), EConvertError::Cause::NotANumber, c.position);
}

}  // namespace

TDecimal ReadDecimal(std::string_view text) {
    const TConversion c = Convert(text, ffExtended, DesignOptions());
    if (c.failure == fkNotANumber || c.failure == fkExponentTooLarge)
        Throw(c);
    return c.decimal;
}

TExtended StrToFloat(std::string_view text) {
    // The extended format's stored pattern is the first rounding itself.
    const TConversion c = Convert(text, ffExtended, DesignOptions(), ptStoredOnly);
    if (!c.ok())
        Throw(c);
    return ToExtended(c.stored);
}

TStoredBytes StoreInFormat(const TExtended& value, TFloatFormat format) {
    const detail::TRounded stored = detail::Narrow(value, detail::ValidFormat(format), rdNearest);
    if (stored.overflow)
        throw EOverflow(OverflowReason(format, rdNearest, value.negative, paX87), format);
    return stored.pattern.bytes();
}

TBitFields DecomposeNumber(const std::string& text, TFloatFormat format) {
    // The lean path first, a number and then nothing but blanks: FromChars
    // gives the pattern without the TConversion that Convert fills.
    const char* const last = text.data() + text.size();
    const TFromCharsResult read = FromChars(text.data(), last, format, DesignOptions());
    if (read.failure == fkNone && std::all_of(read.ptr, last, [](char c) { return c == ' '; }))
        return FieldsOf(read.pattern);
    // Convert names the failure and says why.
    const TConversion c = Convert(text, format, DesignOptions(), ptStoredOnly);
    if (!c.ok())
        Throw(c);
    return FieldsOf(c.stored);
}

}  // namespace floatformats
