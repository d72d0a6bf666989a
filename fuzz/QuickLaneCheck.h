// Checks of FromChars' quick lane, shared by the tests and the fuzz targets:
// its scanner against the full one, and FromChars into float and double (which
// round plain decimals their own way) against FromChars into a pattern.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <floatformats/Convert.h>

#include "../engine/Scan.h"

namespace quick_lane_check {

// What the plain-decimal scanner reads differently from the full scanner
// ("" when nothing, or when it leaves the text to the full one): a text it
// takes must be one the full scanner reads as a decimal, to the same end,
// sign and digits.
inline std::string ScanMismatch(const std::string& text, const floatformats::TOptions& options) {
    using namespace floatformats::detail;
    const TScan plain = ScanPlainDecimal(text.data(), text.data() + text.size(), options);
    if (plain.failure != floatformats::fkNone)
        return "";
    const TScan scan = ScanPrefix(text, options);
    if (scan.failure != floatformats::fkNone)
        return "takes a text the full scanner refuses";
    if (scan.kind != TKind::Decimal)
        return "takes a text that is not a decimal";
    if (plain.end != scan.end)
        return "ends elsewhere";
    if (plain.negative != scan.negative || plain.leading != scan.leading ||
        plain.trailing != scan.trailing || plain.trailingCount != scan.trailingCount ||
        plain.inexact != scan.inexact ||
        (plain.leading != 0 && plain.exponent10 != scan.exponent10))
        return "reads another value";
    return "";
}

// What differs between the typed calls and the pattern call for this text
// and these options ("" when nothing does). A failed call must leave the
// value as it was; the calls with a failure must tell the pattern call's.
inline std::string NativeMismatch(const std::string& text, const floatformats::TOptions& options) {
    std::string what;
    const auto check = [&](auto sentinel, floatformats::TFloatFormat format, const char* name) {
        using T = decltype(sentinel);
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        const char* first = text.data();
        const char* last = first + text.size();
        T value = sentinel;
        const std::from_chars_result typed = floatformats::FromChars(first, last, value, options);
        const floatformats::TFromCharsResult expected =
            floatformats::FromChars(first, last, format, options);
        Bits bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Bits wanted = 0;
        if (expected.ec == std::errc())
            wanted = static_cast<Bits>(expected.pattern.low());
        else
            std::memcpy(&wanted, &sentinel, sizeof wanted);
        if (typed.ptr != expected.ptr)
            what += std::string(" ") + name + ": another end";
        if (typed.ec != expected.ec)
            what += std::string(" ") + name + ": another error";
        if (bits != wanted) {
            what += std::string(" ") + name + ": bits " + std::to_string(bits) + ", not " +
                    std::to_string(wanted);
        }
        // Starting from a kind it must overwrite.
        T told = sentinel;
        floatformats::TFailure failure = expected.failure == floatformats::fkNone
                                             ? floatformats::fkOverflow
                                             : floatformats::fkNone;
        const std::from_chars_result withFailure =
            floatformats::FromChars(first, last, told, failure, options);
        if (withFailure.ptr != typed.ptr || withFailure.ec != typed.ec ||
            std::memcmp(&told, &value, sizeof told) != 0)
            what += std::string(" ") + name + ": another result with the failure";
        if (failure != expected.failure) {
            what += std::string(" ") + name + ": failure " + std::to_string(failure) + ", not " +
                    std::to_string(expected.failure);
        }
    };
    check(-7.5f, floatformats::ffSingle, "float");
    check(-7.5, floatformats::ffDouble, "double");
    return what;
}

}  // namespace quick_lane_check
