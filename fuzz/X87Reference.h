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

// Whether the machine's flags can be read: fetestexcept has the four.
#if defined(FE_INVALID) && defined(FE_OVERFLOW) && defined(FE_UNDERFLOW) && defined(FE_INEXACT)
inline constexpr bool kHasFlags = true;
#else
inline constexpr bool kHasFlags = false;
#endif

// The exception flags raised since the last feclearexcept, as the engine's.
inline TFlags RaisedFlags() {
    TFlags flags = 0;
#if defined(FE_INVALID) && defined(FE_OVERFLOW) && defined(FE_UNDERFLOW) && defined(FE_INEXACT)
    const int raised = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT);
    flags |= (raised & FE_INVALID) != 0 ? TFlags{flInvalid} : 0;
    flags |= (raised & FE_OVERFLOW) != 0 ? TFlags{flOverflow} : 0;
    flags |= (raised & FE_UNDERFLOW) != 0 ? TFlags{flUnderflow} : 0;
    flags |= (raised & FE_INEXACT) != 0 ? TFlags{flInexact} : 0;
#endif
    return flags;
}

// A long double as the bits of the extended format, and back.
inline TExtended ExtendedOf(long double value) {
    return ToExtended(PatternOf(value, ffExtended));
}
inline long double LongDoubleOf(const TExtended& value) {
    const TStoredBytes bytes = ToPattern(value).bytes();
    long double result = 0;
    std::memcpy(&result, bytes.data(), std::min(sizeof result, bytes.size()));
    return result;
}

// An extended value cast to the format by the machine in the direction
// (FST to memory on the x87 for float and double), with the flags the cast
// raises; the operand is volatile, so that the cast happens then.
struct Narrowed {
    TPattern pattern;
    TFlags flags = 0;
};

inline Narrowed Narrow(long double value, TFloatFormat format, TRounding rounding = rdNearest) {
    return InMode(rounding, [&] {
        volatile long double operand = value;
        std::feclearexcept(FE_ALL_EXCEPT);
        Narrowed result;
        if (format == ffSingle) {
            result.pattern = PatternOf(static_cast<float>(operand), format);
        } else if (format == ffDouble) {
            result.pattern = PatternOf(static_cast<double>(operand), format);
        } else if (format == ffExtended) {
            result.pattern = PatternOf(static_cast<long double>(operand), format);
#if defined(__FLT16_MAX__)
        } else if (format == ffHalf) {
            result.pattern = PatternOf(static_cast<_Float16>(operand), format);
#endif
#if defined(__SIZEOF_FLOAT128__)
        } else if (format == ffBinary128) {
            result.pattern = PatternOf(static_cast<__float128>(operand), format);
#endif
        } else {
            throw std::invalid_argument("no native type for the format");
        }
        result.flags = RaisedFlags();
        return result;
    });
}

// What the x87 does with a text in the common shape (see InCommonShape):
// strtold in the direction, then the cast to the format, which raises the
// overflow flag where the x87 would fault.
struct Result {
    TFailure failure = fkNone;  // fkNone, fkBeyondExtended or fkOverflow
    TPattern pattern;           // the masked result, also on overflow
    TFlags flags = 0;           // the cast's flags: the second step's
};

inline Result Convert(const std::string& text, TFloatFormat format,
                      TRounding rounding = rdNearest) {
    bool outOfRange = false;
    const long double extended = InMode(rounding, [&] {
        errno = 0;
        const long double value = std::strtold(Trimmed(text).c_str(), nullptr);
        outOfRange = errno == ERANGE;
        return value;
    });
    const bool beyond = outOfRange && (std::isinf(extended) || std::fabs(extended) > 1);
    // Beyond the extended range, the second step narrows what strtold gives:
    // an infinity, or the largest finite value toward zero.
    const Narrowed narrowed = Narrow(extended, format, rounding);
    if (beyond)
        return Result{fkBeyondExtended, TPattern(format), narrowed.flags};
    // Machines without floating-point flags skip the overflow checks.
    const bool overflow = (narrowed.flags & flOverflow) != 0;
    return Result{overflow ? fkOverflow : fkNone, narrowed.pattern, narrowed.flags};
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
