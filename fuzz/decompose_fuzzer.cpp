// libFuzzer target for the conversion. Any text either converts to a
// well-formed pattern or fails with a named failure, in every format,
// direction and syntax; FromChars agrees with Convert, rounding twice (the
// stored result) and once (the direct result), into a pattern and into float
// and double; and where strtold
// reads the text the same way, the result matches the x87 unit. Short texts take the integer
// path; a stretched copy of some texts (12,000 more digits) takes the path
// that keeps only the digits that can matter.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include "QuickLaneCheck.h"
#include "X87Reference.h"

using namespace floatformats;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s for a text of %zu bytes: \"%s\"\n", what, text.size(), text.c_str());
    std::abort();
}

// The window's call: fields of the right lengths that join to bin, or one
// of the two failures.
void CheckFields(const std::string& text, TFloatFormat format) {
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
    } catch (const EConvertError&) {
    } catch (const EOverflow&) {
    } catch (...) {
        Fail("unexpected exception", text);
    }
}

// Every format and direction: Convert and FromChars agree, FromChars reads
// no further than the text, and where strtold reads the text alike, the x87
// agrees too.
void Check(const std::string& text, std::uint8_t pick) {
    CheckFields(text, pick % 2 == 0 ? ffSingle : ffDouble);
    const bool checkX87 = x87::kLongDoubleIsX87 && x87::InCommonShape(text);
    TOptions options;
    options.rounding = static_cast<TRounding>(pick % 4);
    options.syntax = (pick & 4) != 0 ? syC : syWindow;
    for (const TFormatLayout& layout : FormatTable) {
        const TConversion c = Convert(text, layout.format, options);
        const TFromCharsResult r =
            FromChars(text.data(), text.data() + text.size(), layout.format, options);
        if (r.ptr < text.data() || r.ptr > text.data() + text.size())
            Fail("FromChars read past the text", text);
        if (c.ok() && (r.failure != fkNone || r.pattern != c.stored))
            Fail("FromChars differs from Convert", text);
        if (c.ok() && c.stored.format() != layout.format)
            Fail("the pattern is of another format", text);
        // Rounded once: the direct result of Convert, by FromChars' own paths.
        const TOptions once = options.withPath(paDirect);
        const TFromCharsResult direct =
            FromChars(text.data(), text.data() + text.size(), layout.format, once);
        if (direct.ptr != r.ptr)
            Fail("FromChars reads another length rounding once", text);
        const bool convertible = c.failure != fkNotANumber && c.failure != fkExponentTooLarge;
        if (convertible &&
            (direct.pattern != c.direct || (direct.failure == fkOverflow) != c.directOverflows ||
             (direct.failure != fkNone && direct.failure != fkOverflow)))
            Fail("FromChars rounding once differs from the direct result", text);
        if (layout.format == ffSingle) {  // float and double, both ways
            if (!quick_lane_check::ScanMismatch(text, options).empty())
                Fail("the quick scanner reads the text another way", text);
            if (!quick_lane_check::NativeMismatch(text, options).empty() ||
                !quick_lane_check::NativeMismatch(text, once).empty())
                Fail("FromChars into float or double differs from the pattern", text);
        }
        if (!checkX87 || options.syntax != syWindow || !x87::Checks(options.rounding))
            continue;
        if (layout.format != ffSingle && layout.format != ffDouble && layout.format != ffExtended)
            continue;
        const x87::Result expected = x87::Convert(text, layout.format, options.rounding);
        if (expected.failure != c.failure ||
            (expected.failure != fkBeyondExtended && expected.pattern != c.stored))
            Fail("differs from the x87 unit", text);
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
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    Check(text, pick);
    if (size % 4 == 0) {
        const std::string stretched = Stretched(text);
        if (!stretched.empty())
            Check(stretched, pick);
    }
    return 0;
}
