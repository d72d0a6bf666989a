#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>

#include <stdexcept>

namespace floatformats {

std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format) {
    // The last byte in memory order is the most significant one.
    return TPattern::FromBytes(format, stored).bitString();
}

TBitFields SplitBitFields(std::string_view bin, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    if (bin.size() != layout.bits) {
        throw std::invalid_argument("bit string does not match the format");
    }
    // Positions count from 1.
    auto field = [bin](std::size_t first, std::size_t last) {
        return std::string(bin.substr(first - 1, last - first + 1));
    };
    return TBitFields{std::string(bin), field(layout.signPos, layout.signPos),
                      field(layout.expFirst, layout.expLast),
                      field(layout.coefFirst, layout.coefLast)};
}

TBitFields DecomposeNumber(const std::string& text, TFloatFormat format) {
    TOptions options;
    options.decimalSeparator = DecimalSeparator;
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
