#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>

#include <stdexcept>
#include <utility>

namespace floatformats {

std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format) {
    // The last byte in memory order is the most significant one.
    return TPattern::FromBytes(format, stored).bitString();
}

namespace {

// The fields of a bit string that the result takes over.
TBitFields Split(std::string bin, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    if (bin.size() != layout.bits) {
        throw std::invalid_argument("bit string does not match the format");
    }
    TBitFields fields;
    // Positions count from 1.
    auto field = [&bin](std::size_t first, std::size_t last) {
        return bin.substr(first - 1, last - first + 1);
    };
    fields.sign = field(layout.signPos, layout.signPos);
    fields.exponent = field(layout.expFirst, layout.expLast);
    fields.coef = field(layout.coefFirst, layout.coefLast);
    fields.bin = std::move(bin);
    return fields;
}

}  // namespace

TBitFields SplitBitFields(std::string_view bin, TFloatFormat format) {
    return Split(std::string(bin), format);
}

TBitFields FieldsOf(const TPattern& pattern) {
    return Split(pattern.bitString(), pattern.format());
}

TBitFields DecomposeNumber(const std::string& text, TFloatFormat format) {
    const TOptions options = TOptions{}.withDecimalSeparator(DecimalSeparator);
    // The lean path first: a number, then nothing but blanks.
    const char* end = text.data() + text.size();
    const TFromCharsResult read = FromChars(text.data(), end, format, options);
    if (read.failure == fkNone) {
        const char* rest = read.ptr;
        while (rest != end && *rest == ' ')
            ++rest;
        if (rest == end)
            return FieldsOf(read.pattern);
    }
    // Convert names the failure and says why.
    const TConversion conversion = Convert(text, format, options);
    switch (conversion.failure) {
        case fkNone:
            return FieldsOf(conversion.stored);
        case fkOverflow:
            throw EOverflow(conversion.reason, format);
        case fkBeyondExtended:
            throw EConvertError(conversion.reason, EConvertError::Cause::BeyondExtended);
        case fkNotANumber:
        case fkExponentTooLarge:
            break;
    }
    throw EConvertError(conversion.reason, EConvertError::Cause::NotANumber, conversion.position);
}

}  // namespace floatformats
