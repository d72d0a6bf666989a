// libFuzzer target for DecomposeNumber. Any text either converts to a
// well-formed pattern or fails with one of the two conversion failures; where
// strtold reads the text the same way, the result matches the x87 unit, both
// the extended value and the narrowed pattern. Short texts take the integer
// path; a stretched copy of some texts (12,000 more digits) takes the path
// that keeps only the digits that can matter.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <floatformats/BitFields.h>
#include "X87Reference.h"

using namespace floatformats;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s for a text of %zu bytes: \"%s\"\n", what, text.size(), text.c_str());
    std::abort();
}

x87::Result Convert(const std::string& text, TFloatFormat format) {
    try {
        const TBitFields f = DecomposeNumber(text, format);
        const TFormatLayout& layout = FormatLayout(format);
        if (f.bin.size() != layout.bits || f.sign.size() != 1 ||
            f.exponent.size() != layout.exponentBits() || f.coef.size() != layout.coefBits()) {
            Fail("field lengths are wrong", text);
        }
        if (f.bin.find_first_not_of("01") != std::string::npos)
            Fail("not a bit string", text);
        if (f.sign + f.exponent + f.coef != f.bin)
            Fail("fields do not join to bin", text);
        return {x87::Outcome::Bits, f.bin};
    } catch (const EConvertError&) {
        return {x87::Outcome::ConvertError, {}};
    } catch (const EOverflow&) {
        return {x87::Outcome::Overflow, {}};
    } catch (...) {
        Fail("unexpected exception", text);
    }
}

void Check(const std::string& text) {
    const bool checkX87 = x87::kLongDoubleIsX87 && x87::InCommonShape(text);
    for (TFloatFormat format : {ffSingle, ffDouble}) {
        const x87::Result result = Convert(text, format);
        if (checkX87) {
            const x87::Result expected = x87::Convert(text, format);
            if (expected.outcome != result.outcome || expected.bin != result.bin) {
                Fail("differs from the x87 unit", text);
            }
            if (expected.outcome != x87::Outcome::ConvertError &&
                StrToFloat(text) != x87::Extended(text)) {
                Fail("the extended value differs from strtold", text);
            }
        }
    }
}

// The text with 12,000 zeros and a 7 after the last digit of a mantissa that
// has a '.', which changes the value only far down; empty for other texts.
std::string Stretched(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return {};
    std::size_t end = point + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(0, end) + std::string(12000, '0') + "7" + text.substr(end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text);
    if (size % 4 == 0) {
        const std::string stretched = Stretched(text);
        if (!stretched.empty())
            Check(stretched);
    }
    return 0;
}
