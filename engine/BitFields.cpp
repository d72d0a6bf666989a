#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>

#include <stdexcept>
#include <utility>

namespace floatformats {
namespace {

// The fields of a bit string of a valid format, which the result takes
// over.
TBitFields Split(std::string bin, const TFloatFormat& format) {
    const TFormatLayout layout = FieldLayout(format);
    if (bin.size() != layout.bits) {
        throw std::invalid_argument("bit string does not match the format");
    }
    // Positions count from 1. Each field is made in its place in the
    // result, the whole string moved in last.
    const char* const bits = bin.data();
    TBitFields fields{{},
                      {bits, layout.hasSign() ? 1u : 0u},
                      {bits + layout.expFirst - 1, layout.exponentBits()},
                      {bits + layout.coefFirst - 1, layout.coefBits()}};
    fields.bin = std::move(bin);
    return fields;
}

}  // namespace

TBitFields FieldsOf(const TPattern& pattern) {
    return Split(pattern.bitString(), pattern.format());
}

std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format) {
    // The last byte in memory order is the most significant one.
    return TPattern::FromBytes(format, stored).bitString();
}

TBitFields SplitBitFields(std::string_view bin, TFloatFormat format) {
    return Split(std::string(bin), detail::ValidFormat(format));
}

}  // namespace floatformats
