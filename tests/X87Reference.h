// A second opinion on conversions from the machine itself: glibc's strtold
// rounds decimal text correctly to the x87 extended format, and a cast of that
// long double to float or double rounds it once more on the x87 unit. This is
// only meaningful where long double is the x87 80-bit format.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

namespace x87 {

using namespace floatformats;

inline constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384;

enum class Outcome { Bits, ConvertError, Overflow };

struct Result {
    Outcome outcome = Outcome::Bits;
    std::string bin;  // for Outcome::Bits
};

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether strtold reads the text the same way the engine's grammar does:
// blanks, an optional sign, digits with at most one '.', at least one digit,
// then optionally an exponent mark, an optional sign and 1 to 4 digits whose
// first three stay below 500, then blanks.
inline bool InCommonShape(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n && t[i] == ' ')
        ++i;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(t[i]))
        ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && IsDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        const std::size_t start = i;
        while (i < n && IsDigit(t[i]))
            ++i;
        const std::size_t count = i - start;
        if (count == 0 || count > 4)
            return false;
        if (count == 4 && t[start] > '4')
            return false;
    }
    while (i < n && t[i] == ' ')
        ++i;
    return i == n;
}

template <typename T>
std::string Bits(T value) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    U raw;
    std::memcpy(&raw, &value, sizeof raw);
    std::string bin;
    for (int j = static_cast<int>(8 * sizeof raw) - 1; j >= 0; --j) {
        bin += static_cast<char>('0' + ((raw >> j) & 1));
    }
    return bin;
}

// The extended value itself, as strtold gives it: the first rounding.
inline TExtended Extended(const std::string& text) {
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    const long double value = std::strtold(trimmed.c_str(), nullptr);
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &value, sizeof value);
    TExtended result;
    std::memcpy(&result.significand, raw, 8);
    const unsigned top = raw[8] | (unsigned{raw[9]} << 8);
    result.negative = (top & 0x8000u) != 0;
    result.exponent = static_cast<std::uint16_t>(top & 0x7FFFu);
    return result;
}

// The x87 result for a text in the common shape (see InCommonShape).
inline Result Convert(const std::string& text, TFloatFormat format) {
    // strtold skips leading white space itself but stops at trailing blanks.
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    const long double extended = std::strtold(trimmed.c_str(), nullptr);
    if (std::isinf(extended))
        return {Outcome::ConvertError, {}};
    if (format == ffSingle) {
        const auto narrowed = static_cast<float>(extended);
        if (std::isinf(narrowed))
            return {Outcome::Overflow, {}};
        return {Outcome::Bits, Bits(narrowed)};
    }
    const auto narrowed = static_cast<double>(extended);
    if (std::isinf(narrowed))
        return {Outcome::Overflow, {}};
    return {Outcome::Bits, Bits(narrowed)};
}

}  // namespace x87
