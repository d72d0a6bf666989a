#include <floatformats/BitFields.h>

#include <stdexcept>

namespace floatformats {

std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    if (stored.size() != layout.bytes) {
        throw std::invalid_argument("stored bytes do not match the format");
    }
    std::string bits;
    bits.reserve(layout.bits);
    // The last byte in memory order is the most significant one.
    for (std::size_t i = stored.size(); i-- > 0;) {
        for (int j = 7; j >= 0; --j) {
            bits += static_cast<char>('0' + ((stored[i] >> j) & 1));
        }
    }
    return bits;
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

TBitFields FieldsOfBits(std::uint64_t bits, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    TBitFields fields;
    fields.bin.assign(layout.bits, '0');
    for (std::size_t i = 0; i < layout.bits; ++i) {
        if ((bits >> (layout.bits - 1 - i)) & 1)
            fields.bin[i] = '1';
    }
    fields.sign = fields.bin.substr(layout.signPos - 1, 1);
    fields.exponent = fields.bin.substr(layout.expFirst - 1, layout.exponentBits());
    fields.coef = fields.bin.substr(layout.coefFirst - 1, layout.coefBits());
    return fields;
}

TBitFields DecomposeNumber(const std::string& text, TFloatFormat format) {
    return FieldsOfBits(StoreBits(StrToFloat(text), format), format);
}

}  // namespace floatformats
