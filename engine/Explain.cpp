#include <floatformats/Explain.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "Multiprecision.h"

#if defined(__EMSCRIPTEN__)  // TEMP
#define FMT_HEADER_ONLY
#include <cstring>
#include <fmt/format.h>
namespace std {
template <typename To, typename From>
To bit_cast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
}  // namespace std
#endif

namespace floatformats {
namespace {

using detail::MpfrValue;
using detail::MpqValue;
using detail::MpzValue;

// Positional texts up to this length are shown as they are.
constexpr std::size_t kMaxPositionalLength = 64;
// Past this many significant digits a shortened text leaves some out...
constexpr std::size_t kMaxSignificantDigits = 60;
// ...and keeps this many at the front and at the back.
constexpr std::size_t kLeadingDigits = 40;
constexpr std::size_t kTrailingDigits = 4;

// The pattern as one unsigned integer, the sign bit at the top of the format's width.
std::uint64_t PatternBits(const TStoredBytes& stored, TFloatFormat format) {
    if (stored.size() != FormatLayout(format).bytes) {
        throw std::invalid_argument("stored bytes do not match the format");
    }
    std::uint64_t bits = 0;
    for (std::size_t i = stored.size(); i-- > 0;)
        bits = (bits << 8) | stored[i];
    return bits;
}

TStoredBytes PatternBytes(std::uint64_t bits, TFloatFormat format) {
    TStoredBytes stored(FormatLayout(format).bytes);
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return stored;
}

// The stored fields of a pattern.
struct StoredFields {
    bool negative;
    std::uint64_t biased;    // biased exponent
    std::uint64_t fraction;  // coefficient bits without the hidden bit
};

StoredFields Fields(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const std::uint64_t bits = PatternBits(stored, format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    const auto exponentBits = static_cast<int>(layout.exponentBits());
    return {((bits >> (layout.bits - 1)) & 1) != 0,
            (bits >> coefBits) & ((std::uint64_t{1} << exponentBits) - 1),
            bits & ((std::uint64_t{1} << coefBits) - 1)};
}

// A finite binary value: (-1)^negative * significand * 2^exponent.
struct BinaryValue {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

BinaryValue ValueOf(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const StoredFields f = Fields(stored, format);
    const int p = layout.precision();
    if (f.biased == 0)
        return {f.negative, f.fraction, 1 - layout.bias() - (p - 1)};
    return {f.negative, f.fraction | (std::uint64_t{1} << (p - 1)),
            static_cast<int>(f.biased) - layout.bias() - (p - 1)};
}

// The exponent of the format's last place at a stored value: the subnormal
// one for zeros and subnormals.
int LastPlaceExponent(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const StoredFields f = Fields(stored, format);
    return static_cast<int>(std::max<std::uint64_t>(f.biased, 1)) - layout.bias() -
           (layout.precision() - 1);
}

// The low `digits` hexadecimal digits of value, upper case, most significant first.
void AppendHex(std::string& out, std::uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 15];
}

std::string ToDecimal(mpz_srcptr value) {
    std::string digits(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, value);
    digits.resize(digits.find('\0'));
    return digits;
}

// n * 10^-places in positional decimal, without trailing zeros after the point.
std::string Positional(mpz_srcptr n, std::size_t places) {
    std::string digits = ToDecimal(n);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    const std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

// m * 2^e as an integer n and a count of decimal places: m * 2^e = n * 10^-places.
std::size_t ScaleToDecimal(mpz_ptr n, std::uint64_t m, int e) {
    mpz_import(n, 1, -1, sizeof m, 0, 0, &m);
    if (e >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(e));
        return 0;
    }
    // m * 2^e = m * 5^-e / 10^-e.
    MpzValue five;
    mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(-e));
    mpz_mul(n, n, five.get());
    return static_cast<std::size_t>(-e);
}

std::string ExactBinary(const BinaryValue& value) {
    const std::string sign = value.negative ? "-" : "";
    if (value.significand == 0)
        return sign + "0";
    MpzValue n;
    const std::size_t places = ScaleToDecimal(n.get(), value.significand, value.exponent);
    return sign + Positional(n.get(), places);
}

// The decimal of a text minus a stored value, as n * 10^-places.
std::size_t ErrorScaled(mpz_ptr n, std::string_view text, const TStoredBytes& stored,
                        TFloatFormat format) {
    const TDecimal decimal = ReadDecimal(text);
    const BinaryValue value = ValueOf(stored, format);

    MpzValue entered;  // decimal = entered * 10^-enteredPlaces
    std::int64_t enteredPlaces = 0;
    if (!decimal.digits.empty()) {
        mpz_set_str(entered.get(), decimal.digits.c_str(), 10);
        if (decimal.negative)
            mpz_neg(entered.get(), entered.get());
        enteredPlaces = -decimal.scale;
    }
    MpzValue storedScaled;  // stored = storedScaled * 10^-storedPlaces
    auto storedPlaces = static_cast<std::int64_t>(
        ScaleToDecimal(storedScaled.get(), value.significand, value.exponent));
    if (value.negative)
        mpz_neg(storedScaled.get(), storedScaled.get());

    // Bring both to the larger count of places, then subtract.
    const std::int64_t places = std::max<std::int64_t>({enteredPlaces, storedPlaces, 0});
    MpzValue ten;
    mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(places - enteredPlaces));
    mpz_mul(entered.get(), entered.get(), ten.get());
    mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(places - storedPlaces));
    mpz_mul(storedScaled.get(), storedScaled.get(), ten.get());
    mpz_sub(n, entered.get(), storedScaled.get());
    return static_cast<std::size_t>(places);
}

#if defined(__EMSCRIPTEN__)  // TEMP: libc++ 13 has no floating-point to_chars
template <typename T>
std::string ToChars(T value) {
    // fmt's shortest digits, written as to_chars writes them: fixed or
    // scientific, whichever is shorter, fixed on a tie.
    std::string text = fmt::format("{:e}", value);
    if (!std::isfinite(value))
        return fmt::format("{}", value);
    std::string shortest = fmt::format("{}", value);
    const bool negative = shortest[0] == '-';
    std::string digits;
    long exponent = 0;
    {
        const std::string body = negative ? shortest.substr(1) : shortest;
        const std::size_t e = body.find('e');
        const std::string mant = body.substr(0, e);
        long pointPos = static_cast<long>(mant.find('.'));
        if (pointPos < 0)
            pointPos = static_cast<long>(mant.size());
        for (char c : mant)
            if (c != '.')
                digits += c;
        exponent = pointPos - 1 + (e == std::string::npos ? 0 : std::stol(body.substr(e + 1)));
        const std::size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos)
            return negative ? "-0" : "0";
        exponent -= static_cast<long>(first);
        digits.erase(0, first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    std::string sci = digits.substr(0, 1);
    if (digits.size() > 1)
        sci += "." + digits.substr(1);
    sci += exponent < 0 ? "e-" : "e+";
    const long absExp = exponent < 0 ? -exponent : exponent;
    if (absExp < 10)
        sci += '0';
    sci += std::to_string(absExp);
    std::string fixed;
    const long n = static_cast<long>(digits.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    (void)text;
    return (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}
template <typename T>
std::string ToChars(T value, std::chars_format) {
    constexpr int kFraction = sizeof(T) == 4 ? 23 : 52;
    constexpr int kBias = sizeof(T) == 4 ? 127 : 1023;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    const bool negative = (bits >> (8 * sizeof(T) - 1)) & 1;
    const auto biased = static_cast<int>((bits >> kFraction) & ((1u << (sizeof(T) == 4 ? 8 : 11)) - 1));
    std::uint64_t fraction = bits & ((std::uint64_t{1} << kFraction) - 1);
    std::string text = negative ? "-" : "";
    if (biased == 0 && fraction == 0)
        return text + "0p+0";
    constexpr int kDigits = (kFraction + 3) / 4;
    fraction <<= 4 * kDigits - kFraction;
    std::string hex;
    for (int i = kDigits - 1; i >= 0; --i)
        hex += "0123456789abcdef"[(fraction >> (4 * i)) & 15];
    hex.erase(hex.find_last_not_of('0') + 1);
    const int exponent = biased == 0 ? 1 - kBias : biased - kBias;
    text += biased == 0 ? "0" : "1";
    if (!hex.empty())
        text += "." + hex;
    return text + "p" + (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
}
#else
// std::to_chars of a value, in its shortest round-trip form, or in fmt.
template <typename T, typename... Format>
std::string ToChars(T value, Format... fmt) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, fmt...);
    if (ec != std::errc())
        throw std::runtime_error("to_chars failed");
    return std::string(buffer, end);
}
#endif

// "1e+38" -> "1e38", "1e-07" -> "1e-7": the exponent as the window's grammar
// writes it, with no plus sign and no leading zeros.
std::string TidyExponent(std::string text) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::size_t digits = e + 1;
    if (digits < text.size() && text[digits] == '+')
        text.erase(digits, 1);
    else if (digits < text.size() && text[digits] == '-')
        ++digits;
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
    return text;
}

// A stored value as the host's float or double, for std::to_chars; the bits
// are the same on every IEEE-754 machine.
template <typename Visit>
auto WithNative(const TStoredBytes& stored, TFloatFormat format, Visit visit) {
    const std::uint64_t bits = PatternBits(stored, format);
    if (format == ffSingle)
        return visit(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    return visit(std::bit_cast<double>(bits));
}

template <typename T>
TStoredBytes FromNative(T value, TFloatFormat format) {
    if constexpr (sizeof(T) == 4)
        return PatternBytes(std::bit_cast<std::uint32_t>(value), format);
    else
        return PatternBytes(std::bit_cast<std::uint64_t>(value), format);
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
    std::string hex = "0x";
    for (std::size_t i = stored.size(); i-- > 0;)
        AppendHex(hex, stored[i], 2);
    return hex;
}

std::string ExactDecimal(const TStoredBytes& stored, TFloatFormat format) {
    return ExactBinary(ValueOf(stored, format));
}

std::string ShortenedDecimal(std::string_view positional) {
    if (positional.size() <= kMaxPositionalLength)
        return std::string(positional);
    std::string sign;
    if (!positional.empty() && positional[0] == '-') {
        sign = "-";
        positional.remove_prefix(1);
    }
    const std::size_t point = std::min(positional.find('.'), positional.size());
    std::string digits(positional.substr(0, point));
    if (point < positional.size())
        digits.append(positional.substr(point + 1));
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return sign + "0";
    const std::size_t last = digits.find_last_not_of('0');
    // The first significant digit is worth 10^(point - 1 - first).
    const auto exponent = static_cast<std::int64_t>(point) - 1 - static_cast<std::int64_t>(first);
    std::string significant = digits.substr(first, last - first + 1);
    if (significant.size() > kMaxSignificantDigits) {
        const std::size_t left = significant.size() - kLeadingDigits - kTrailingDigits;
        significant = significant.substr(0, kLeadingDigits) + "\u2026(" + std::to_string(left) +
                      " more digits)\u2026" +
                      significant.substr(significant.size() - kTrailingDigits);
    }
    const std::string dot = significant.size() > 1 ? "." : "";
    return sign + significant.substr(0, 1) + dot + significant.substr(1) + "e" +
           std::to_string(exponent);
}

std::string ExtendedHexPattern(const TExtended& value) {
    std::string hex = "0x";
    AppendHex(hex, (value.negative ? 0x8000u : 0u) | value.exponent, 4);
    AppendHex(hex, value.significand, 16);
    return hex;
}

std::string ExactDecimal(const TExtended& value) {
    const int biased = value.exponent == 0 ? 1 : value.exponent;
    return ExactBinary({value.negative, value.significand,
                        biased - TExtended::kBias - (TExtended::kPrecision - 1)});
}

std::string ErrorDecimal(std::string_view text, const TStoredBytes& stored, TFloatFormat format) {
    MpzValue n;
    const std::size_t places = ErrorScaled(n.get(), text, stored, format);
    return Positional(n.get(), places);
}

std::string ErrorInUlps(std::string_view text, const TStoredBytes& stored, TFloatFormat format) {
    MpzValue n;
    const auto places = static_cast<long>(ErrorScaled(n.get(), text, stored, format));
    // n * 10^-places / 2^q = n * 2^(-places - q) / 5^places, exactly.
    const long twos = -places - LastPlaceExponent(stored, format);
    MpqValue ulps;
    mpz_set(mpq_numref(ulps.get()), n.get());
    mpz_ui_pow_ui(mpq_denref(ulps.get()), 5, static_cast<unsigned long>(places));
    if (twos >= 0)
        mpz_mul_2exp(mpq_numref(ulps.get()), mpq_numref(ulps.get()),
                     static_cast<mp_bitcnt_t>(twos));
    else
        mpz_mul_2exp(mpq_denref(ulps.get()), mpq_denref(ulps.get()),
                     static_cast<mp_bitcnt_t>(-twos));
    mpq_canonicalize(ulps.get());
    // A result is a tie, or exact, only when it is an integer or a half:
    // 2 * ulps is then an integer.
    const bool isHalfOrWhole = mpz_cmp_ui(mpq_denref(ulps.get()), 2) <= 0;

    MpfrValue value(256);
    mpfr_set_q(value.get(), ulps.get(), MPFR_RNDN);
    MpfrValue shown(256);
    char buffer[80];
    // Four significant digits, or more where fewer would show a value that
    // is not a half or a whole as one (0.50000005 must not read 0.5).
    for (int digits = 4;; ++digits) {
        mpfr_snprintf(buffer, sizeof buffer, "%.*Rg", digits, value.get());
        mpfr_set_str(shown.get(), buffer, 10, MPFR_RNDN);
        mpfr_mul_2ui(shown.get(), shown.get(), 1, MPFR_RNDN);
        if (isHalfOrWhole || !mpfr_integer_p(shown.get()) || digits >= 40)
            return buffer;
    }
}

TStoredBytes NextDown(const TStoredBytes& stored, TFloatFormat format) {
    return WithNative(stored, format, [format](auto x) {
        using T = decltype(x);
        return FromNative(std::nextafter(x, -std::numeric_limits<T>::infinity()), format);
    });
}

TStoredBytes NextUp(const TStoredBytes& stored, TFloatFormat format) {
    return WithNative(stored, format, [format](auto x) {
        using T = decltype(x);
        return FromNative(std::nextafter(x, std::numeric_limits<T>::infinity()), format);
    });
}

std::string ShortestDecimal(const TStoredBytes& stored, TFloatFormat format) {
    return WithNative(stored, format, [](auto x) { return TidyExponent(ToChars(x)); });
}

std::string HexFloat(const TStoredBytes& stored, TFloatFormat format) {
    return WithNative(stored, format, [](auto x) {
        const std::string digits = ToChars(x, std::chars_format::hex);
        return digits[0] == '-' ? "-0x" + digits.substr(1) : "0x" + digits;
    });
}

std::string ExponentMeaning(const TStoredBytes& stored, TFloatFormat format) {
    const StoredFields f = Fields(stored, format);
    const int bias = FormatLayout(format).bias();
    const std::string biasText = ", bias " + std::to_string(bias) + ": ";
    if (f.biased == 0) {
        return "E = 0" + biasText + "2^(1-" + std::to_string(bias) + ") = 2^" +
               std::to_string(1 - bias) + ", with no hidden 1 before M";
    }
    const std::string e = std::to_string(f.biased);
    return "E = " + e + biasText + "2^(" + e + "-" + std::to_string(bias) + ") = 2^" +
           std::to_string(static_cast<int>(f.biased) - bias);
}

std::string CoefficientMeaning(const TStoredBytes& stored, TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const StoredFields f = Fields(stored, format);
    const int fractionBits = layout.precision() - 1;
    if (f.biased != 0) {
        const std::uint64_t m = f.fraction | (std::uint64_t{1} << fractionBits);
        return "1.M = " + ExactBinary({false, m, -fractionBits});
    }
    return "0.M = " + ExactBinary({false, f.fraction, -fractionBits}) +
           "; value = (-1)^S*(0.M)*2^(" + std::to_string(1 - layout.bias()) + ")";
}

const char* LargestFiniteText(TFloatFormat format) {
    return FormatLayout(format).largestText;
}

std::string OverflowThreshold(TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    const int p = layout.precision();
    // Halfway between (2^p - 1) * 2^(bias + 1 - p) and 2^(bias + 1):
    // (2^(p + 1) - 1) * 2^(bias - p).
    return ExactBinary({false, (std::uint64_t{1} << (p + 1)) - 1, layout.bias() - p});
}

std::string FailureReason(const EConvertError& error, std::string_view text) {
    if (error.cause() == EConvertError::Cause::BeyondExtended)
        return "beyond the extended range, about 1.19e4932";
    const std::size_t at = error.position();
    if (at >= text.size()) {
        return text.find_first_not_of(' ') == std::string_view::npos
                   ? "not a number: the entry is empty"
                   : "not a number: it ends before the number is complete";
    }
    const auto c = static_cast<unsigned char>(text[at]);
    // A digit right after a digit is one the exponent had no room for.
    const auto isDigit = [](char d) { return d >= '0' && d <= '9'; };
    if (isDigit(text[at]) && at > 0 && isDigit(text[at - 1]))
        return "not a number: the exponent is too large";
    const std::string what = c > 32 && c < 127 ? std::string("'") + static_cast<char>(c) + "'"
                                               : "code " + std::to_string(c);
    return "not a number from character " + std::to_string(at + 1) + " on (" + what + ")";
}

std::string FailureReason(const EOverflow& error) {
    const TFormatLayout& layout = FormatLayout(error.format());
    const std::string name = layout.name;
    return "beyond the largest " + name + ": rounded to the 80-bit intermediate, it is at least " +
           ShortenedDecimal(OverflowThreshold(error.format())) + ", halfway between the largest " +
           name + ", " + layout.largestText + ", and 2^" + std::to_string(layout.bias() + 1);
}

std::string FailureReason(const std::string& text, TFloatFormat format) {
    try {
        StoreInFormat(StrToFloat(text), format);
        return {};
    } catch (const EConvertError& e) {
        return FailureReason(e, text);
    } catch (const EOverflow& e) {
        return FailureReason(e);
    }
}

}  // namespace floatformats
