#include <floatformats/BitFields.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

#include "Binary.h"
#include "Bits.h"

#include <cstring>
#include <stdexcept>

namespace floatformats {
namespace {

// Bits [from, from + count) of the 128-bit word (high, low), count <= 64.
std::uint64_t Bits(std::uint64_t high, std::uint64_t low, std::size_t from, std::size_t count) {
    std::uint64_t value = 0;
    if (from < 64) {
        value = low >> from;
        if (from > 0 && count > 64 - from)
            value |= high << (64 - from);
    } else {
        value = high >> (from - 64);
    }
    return count >= 64 ? value : value & ((std::uint64_t{1} << count) - 1);
}

}  // namespace

void detail::WriteHexDigits(char* out, std::uint64_t high, std::uint64_t low, std::size_t digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < digits; ++i) {
        const std::size_t shift = 4 * (digits - 1 - i);
        const std::uint64_t word = shift >= 64 ? high : low;
        out[i] = kDigits[(word >> (shift % 64)) & 15];
    }
}

TPattern TPattern::FromBytes(TFloatFormat format, const TStoredBytes& bytes) {
    if (bytes.size() != FormatLayout(format).bytes)
        throw std::invalid_argument("stored bytes do not match the format");
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i < 8)
            low |= std::uint64_t{bytes[i]} << (8 * i);
        else
            high |= std::uint64_t{bytes[i]} << (8 * (i - 8));
    }
    return TPattern(format, low, high);
}

bool TPattern::bit(std::size_t i) const {
    return Bits(high_, low_, i, 1) != 0;
}

bool TPattern::negative() const {
    return fields().hasSign() && bit(fields().bits - 1);
}

unsigned TPattern::biasedExponent() const {
    return static_cast<unsigned>(Bits(high_, low_, fields().coefBits(), fields().exponentBits()));
}

std::uint64_t TPattern::coefficientLow() const {
    const std::size_t n = fields().coefBits();
    return Bits(high_, low_, 0, n < 64 ? n : 64);
}

std::uint64_t TPattern::coefficientHigh() const {
    const std::size_t n = fields().coefBits();
    return n > 64 ? Bits(high_, low_, 64, n - 64) : 0;
}

namespace {

// The x87 extended format: J, the integer bit, is bit 63 of the coefficient.
TValueClass ExtendedClass(unsigned biased, unsigned maxBiased, std::uint64_t coefficient) {
    const bool j = (coefficient >> 63) != 0;
    const std::uint64_t fraction = coefficient & ~(std::uint64_t{1} << 63);
    if (biased == maxBiased) {
        if (!j)
            return fraction == 0 ? vcPseudoInfinity : vcPseudoNaN;
        if (fraction == 0)
            return vcInfinity;
        return (fraction >> 62) != 0 ? vcQuietNaN : vcSignalingNaN;
    }
    if (biased == 0)
        return j ? vcPseudoDenormal : (fraction == 0 ? vcZero : vcSubnormal);
    return j ? vcNormal : vcUnnormal;
}

// Whether the coefficient field's `count` bits are all ones.
bool CoefficientAllOnes(std::size_t count, std::uint64_t high, std::uint64_t low) {
    const std::uint64_t ones = ~std::uint64_t{0};
    return low == (count >= 64 ? ones : (std::uint64_t{1} << count) - 1) &&
           high == (count > 64 ? ones >> (128 - count) : 0);
}

}  // namespace

TValueClass TPattern::valueClass() const {
    const TFormatLayout& l = fields();
    const unsigned e = biasedExponent();
    const std::uint64_t lowCoef = coefficientLow();
    if (l.explicitIntegerBit)
        return ExtendedClass(e, l.maxBiased(), lowCoef);
    const bool coefZero = lowCoef == 0 && coefficientHigh() == 0;
    switch (l.encoding) {
        case enIeee:
            break;
        case enFn:  // only the all-ones exponent and coefficient are NaN
            if (e == l.maxBiased() && CoefficientAllOnes(l.coefBits(), coefficientHigh(), lowCoef))
                return vcQuietNaN;
            break;
        case enFnuz:  // the sign bit alone is the NaN
            if (e == 0 && coefZero && negative())
                return vcQuietNaN;
            break;
        case enFinite:
            break;
    }
    if (e < l.minNormalBiased())
        return coefZero ? vcZero : vcSubnormal;
    if (e != l.maxBiased() || l.encoding != enIeee)
        return vcNormal;
    if (coefZero)
        return vcInfinity;
    // The quiet bit is the top coefficient bit.
    return bit(l.coefBits() - 1) ? vcQuietNaN : vcSignalingNaN;
}

bool TPattern::isNaN() const {
    switch (valueClass()) {
        case vcQuietNaN:
        case vcSignalingNaN:
        case vcPseudoNaN:
        case vcPseudoInfinity:
            return true;
        default:
            return false;
    }
}

bool TPattern::isFinite() const {
    return !isNaN() && valueClass() != vcInfinity;
}

TStoredBytes TPattern::bytes() const {
    TStoredBytes out(fields().bytes);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(i < 8 ? low_ >> (8 * i) : high_ >> (8 * (i - 8)));
    return out;
}

std::string TPattern::hex() const {
    const std::size_t digits = (fields().bits + 3) / 4;
    std::string out(2 + digits, '0');
    out[1] = 'x';
    detail::WriteHexDigits(out.data() + 2, high_, low_, digits);
    return out;
}

std::string TPattern::bitString() const {
    // Whole bytes, of which the characters above the width are dropped.
    const TFormatLayout& l = fields();
    const std::size_t width = 8 * l.bytes;
    std::string out(width, '0');
    for (std::size_t byte = 0; byte < width / 8; ++byte) {
        const std::uint64_t x = Bits(high_, low_, 8 * byte, 8);
        // Its eight characters, most significant bit first: x copied into
        // every byte, byte k keeping bit 7 - k, which adding 0x7F carries
        // into the byte's top bit; that bit moved to the bottom, plus '0'.
        std::uint64_t spread = (x * 0x0101010101010101u) & 0x0102040810204080u;
        spread =
            (((spread + 0x7F7F7F7F7F7F7F7Fu) & 0x8080808080808080u) >> 7) | 0x3030303030303030u;
        char* const chars = out.data() + width - 8 * (byte + 1);
        if constexpr (detail::kLittleEndian) {
            std::memcpy(chars, &spread, 8);
        } else {
            for (int k = 0; k < 8; ++k)  // byte k of the word is character k
                chars[k] = static_cast<char>(spread >> (8 * k));
        }
    }
    out.erase(0, width - l.bits);
    return out;
}

TPattern ToPattern(const TExtended& value) {
    return TPattern(ffExtended, value.significand,
                    (value.negative ? 0x8000u : 0u) | std::uint64_t{value.exponent});
}

TExtended ToExtended(const TPattern& pattern) {
    if (pattern.format() != ffExtended)
        throw std::invalid_argument("not an extended pattern");
    TExtended value;
    value.negative = pattern.negative();
    value.exponent = static_cast<std::uint16_t>(pattern.biasedExponent());
    value.significand = pattern.low();
    return value;
}

}  // namespace floatformats
