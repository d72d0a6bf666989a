// A second opinion on conversions from the machine itself: glibc's strtold
// rounds decimal text correctly to the x87 extended format in the current
// rounding direction, and a cast of that long double to float, double or
// _Float16 rounds it once more in the same direction (on the x87 unit, or in
// libgcc for _Float16); __float128 holds it exactly. This is only meaningful
// where long double is the x87 80-bit format. For the fuzz targets and the
// tests.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

namespace x87 {

using namespace floatformats;

// Whether this C library's strtold, strtof and strtod round correctly in the
// current direction, as glibc's do; Windows' C runtime reads to nearest in
// every mode, and serves as a reference for rdNearest on ordinary texts only.
#if defined(__GLIBC__)
inline constexpr bool kReadsInEveryDirection = true;
#else
inline constexpr bool kReadsInEveryDirection = false;
#endif

// Whether the machine can stand as a reference for a direction.
inline bool Checks(TRounding rounding) {
    return rounding == rdNearest || kReadsInEveryDirection;
}

inline constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384;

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

// glibc's rounding mode for a direction.
inline int FeMode(TRounding rounding) {
    switch (rounding) {
        case rdNearest:
            return FE_TONEAREST;
        case rdTowardZero:
            return FE_TOWARDZERO;
        case rdDown:
            return FE_DOWNWARD;
        case rdUp:
            return FE_UPWARD;
    }
    return FE_TONEAREST;
}

// Runs f with the x87 and SSE rounding mode set, and restores the default.
template <typename F>
auto InMode(TRounding rounding, F f) {
    std::fesetround(FeMode(rounding));
    auto result = f();
    std::fesetround(FE_TONEAREST);
    return result;
}

// A native value's bits as the pattern of a format of the same width.
template <typename T>
TPattern PatternOf(T value, TFloatFormat format) {
    std::uint64_t words[2] = {0, 0};
    std::memcpy(words, &value, std::min(sizeof value, sizeof words));
    return TPattern(format, words[0], words[1]);
}

inline std::string Trimmed(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The extended value itself, as strtold gives it: the first rounding.
inline TExtended Extended(const std::string& text, TRounding rounding = rdNearest) {
    const long double value =
        InMode(rounding, [&] { return std::strtold(Trimmed(text).c_str(), nullptr); });
    return ToExtended(PatternOf(value, ffExtended));
}

// What the x87 does with a text in the common shape (see InCommonShape):
// strtold in the direction, then the cast to the format, which raises the
// overflow flag where the x87 would fault.
struct Result {
    TFailure failure = fkNone;  // fkNone, fkBeyondExtended or fkOverflow
    TPattern pattern;           // the masked result, also on overflow
};

inline Result Convert(const std::string& text, TFloatFormat format,
                      TRounding rounding = rdNearest) {
    return InMode(rounding, [&] {
        errno = 0;
        const long double extended = std::strtold(Trimmed(text).c_str(), nullptr);
        if (errno == ERANGE && (std::isinf(extended) || std::fabs(extended) > 1))
            return Result{fkBeyondExtended, TPattern(format)};
        std::feclearexcept(FE_ALL_EXCEPT);
        Result result;
        if (format == ffSingle) {
            result.pattern = PatternOf(static_cast<float>(extended), format);
        } else if (format == ffDouble) {
            result.pattern = PatternOf(static_cast<double>(extended), format);
        } else if (format == ffExtended) {
            result.pattern = PatternOf(extended, format);
#if defined(__FLT16_MAX__)
        } else if (format == ffHalf) {
            result.pattern = PatternOf(static_cast<_Float16>(extended), format);
#endif
#if defined(__SIZEOF_FLOAT128__)
        } else if (format == ffBinary128) {
            result.pattern = PatternOf(static_cast<__float128>(extended), format);
#endif
        } else {
            throw std::invalid_argument("no native type for the format");
        }
#if defined(FE_OVERFLOW)  // machines without floating-point flags skip these checks
        if (std::fetestexcept(FE_OVERFLOW))
            result.failure = fkOverflow;
#endif
        return result;
    });
}

// The text rounded once, straight to the format, by glibc: strtof, strtod
// and strtof128 round correctly in the current direction.
inline TPattern Direct(const std::string& text, TFloatFormat format, TRounding rounding) {
    const std::string trimmed = Trimmed(text);
    return InMode(rounding, [&] {
        if (format == ffSingle)
            return PatternOf(std::strtof(trimmed.c_str(), nullptr), format);
        if (format == ffDouble)
            return PatternOf(std::strtod(trimmed.c_str(), nullptr), format);
#if defined(__HAVE_FLOAT128) && __HAVE_FLOAT128 && defined(__GLIBC__)
        if (format == ffBinary128)
            return PatternOf(strtof128(trimmed.c_str(), nullptr), format);
#endif
        throw std::invalid_argument("no native reading for the format");
    });
}

// The formats the machine can check: those with a native type here.
inline std::vector<TFloatFormat> NativeFormats() {
    std::vector<TFloatFormat> formats = {ffSingle, ffDouble, ffExtended};
#if defined(__FLT16_MAX__)
    formats.push_back(ffHalf);
#endif
#if defined(__SIZEOF_FLOAT128__) && defined(__HAVE_FLOAT128) && __HAVE_FLOAT128
    formats.push_back(ffBinary128);  // strtof128 reads it straight
#endif
    return formats;
}

}  // namespace x87
