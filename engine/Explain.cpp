#include "Explain.h"

#include <cstdint>
#include <stdexcept>

#include "BitFields.h"
#include "Multiprecision.h"

namespace fpengine {
namespace {

using detail::MpzValue;

// The stored fields of a pattern.
struct StoredFields {
    bool negative;
    std::uint64_t biased;    // biased exponent
    std::uint64_t fraction;  // coefficient bits without the hidden bit
};

StoredFields Fields(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    if (stored.size() != layout.bytes) {
        throw std::invalid_argument("stored bytes do not match the format");
    }
    std::uint64_t bits = 0;
    for (std::size_t i = stored.size(); i-- > 0;)
        bits = (bits << 8) | stored[i];
    const auto coefBits = static_cast<int>(layout.coefBits());
    const auto exponentBits = static_cast<int>(layout.exponentBits());
    return {((bits >> (layout.bits - 1)) & 1) != 0,
            (bits >> coefBits) & ((std::uint64_t{1} << exponentBits) - 1),
            bits & ((std::uint64_t{1} << coefBits) - 1)};
}

std::string ToDecimal(mpz_ptr value) {
    std::string digits(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, value);
    digits.resize(digits.find('\0'));
    return digits;
}

}  // namespace

const char* ValueClassName(TValueClass valueClass) {
    switch (valueClass) {
        case vcNormal:
            return "normal";
        case vcSubnormal:
            return "subnormal";
        case vcZero:
            return "zero";
        case vcNegativeZero:
            return "negative zero";
    }
    return "";
}

TValueClass ClassifyPattern(const TStoredBytes& stored, TFloatFormat format) {
    const StoredFields f = Fields(stored, format);
    if (f.biased != 0)
        return vcNormal;
    if (f.fraction != 0)
        return vcSubnormal;
    return f.negative ? vcNegativeZero : vcZero;
}

std::string HexPattern(const TStoredBytes& stored) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (std::size_t i = stored.size(); i-- > 0;) {
        hex += kDigits[stored[i] >> 4];
        hex += kDigits[stored[i] & 15];
    }
    return hex;
}

std::string ExactDecimal(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const StoredFields f = Fields(stored, format);
    const int p = layout.precision();
    // value = m * 2^e
    std::uint64_t m = f.fraction;
    int e = 1 - layout.bias() - (p - 1);
    if (f.biased != 0) {
        m |= std::uint64_t{1} << (p - 1);
        e = static_cast<int>(f.biased) - layout.bias() - (p - 1);
    }
    const std::string sign = f.negative ? "-" : "";
    if (m == 0)
        return sign + "0";

    MpzValue n;
    mpz_import(n.get(), 1, -1, sizeof m, 0, 0, &m);
    if (e >= 0) {
        mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(e));
        return sign + ToDecimal(n.get());
    }
    // m * 2^e = m * 5^-e / 10^-e: the digits of m * 5^-e with the point -e
    // places from the right.
    MpzValue five;
    mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(-e));
    mpz_mul(n.get(), n.get(), five.get());
    std::string digits = ToDecimal(n.get());
    const auto places = static_cast<std::size_t>(-e);
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

const char* LargestFiniteText(TFloatFormat format) {
    return FormatLayout(format).largestText;
}

std::string FailureReason(const std::string& text, TFloatFormat format) {
    try {
        DecomposeNumber(text, format);
        return {};
    } catch (const EConvertError& e) {
        if (e.cause() == EConvertError::Cause::BeyondExtended) {
            return "beyond the extended range, about 1.19e4932";
        }
        if (e.position() >= text.size()) {
            return text.find_first_not_of(' ') == std::string::npos
                       ? "not a number: the entry is empty"
                       : "not a number: it ends before the number is complete";
        }
        const auto c = static_cast<unsigned char>(text[e.position()]);
        // A digit right after a digit is one the exponent had no room for.
        if (c >= '0' && c <= '9' && e.position() > 0 && text[e.position() - 1] >= '0' &&
            text[e.position() - 1] <= '9') {
            return "not a number: the exponent is too large";
        }
        const std::string what = c > 32 && c < 127 ? std::string("'") + static_cast<char>(c) + "'"
                                                   : "code " + std::to_string(c);
        return "not a number from character " + std::to_string(e.position() + 1) + " on (" + what +
               ")";
    } catch (const EOverflow&) {
        return std::string("beyond the largest ") + FormatLayout(format).name + ", " +
               LargestFiniteText(format);
    }
}

}  // namespace fpengine
