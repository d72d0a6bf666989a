#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>

#include <stdexcept>
#include <utility>

namespace floatformats {
namespace {

// The fields of a bit string that the result takes over.
TBitFields Split(std::string bin, const TFormatLayout& layout) {
    if (bin.size() != layout.bits) {
        throw std::invalid_argument("bit string does not match the format");
    }
    TBitFields fields;
    // Positions count from 1.
    auto field = [&bin](std::size_t first, std::size_t last) {
        return bin.substr(first - 1, last - first + 1);
    };
    fields.sign = layout.hasSign() ? field(layout.signPos, layout.signPos) : "";
    fields.exponent = field(layout.expFirst, layout.expLast);
    fields.coef = field(layout.coefFirst, layout.coefLast);
    fields.bin = std::move(bin);
    return fields;
}

}  // namespace

TBitFields FieldsOf(const TPattern& pattern) {
    return Split(pattern.bitString(), FieldLayout(pattern.format()));
}

std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format) {
    // The last byte in memory order is the most significant one.
    return TPattern::FromBytes(format, stored).bitString();
}

TBitFields SplitBitFields(std::string_view bin, TFloatFormat format) {
    return Split(std::string(bin), FormatLayout(format));
}

}  // namespace floatformats
