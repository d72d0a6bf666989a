#include "Overflow.h"

#include <algorithm>

#include "Binary.h"

namespace floatformats {

bool OverflowByName(std::string_view name, TOverflow& overflow) {
    const auto row = std::find_if(OverflowTable.begin(), OverflowTable.end(),
                                  [name](const TOverflowName& r) { return name == r.name; });
    if (row != OverflowTable.end())
        overflow = row->overflow;
    return row != OverflowTable.end();
}

namespace detail {
namespace {

// The sign of a text that overflows: it is a number, so its first character
// past the leading blanks is its sign or a digit. The stored response cannot
// tell it: FNUZ formats have one NaN for both signs.
bool NegativeText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text[first] == '-';
}

bool Overflowed(TFailure failure) {
    return failure == fkOverflow || failure == fkBeyondExtended;
}

}  // namespace

void ApplyOverflowOption(std::string_view text, TConversion& c) {
    if (c.options.overflow != ovSaturate || (!Overflowed(c.failure) && !c.directOverflows))
        return;
    const bool negative = NegativeText(text);
    if (negative && !FieldLayout(c.format).hasSign())  // E8M0: no negative value at all
        return;
    const TPattern largest = LargestFinite(c.format, negative);
    if (c.failure == fkBeyondExtended) {
        // The first step saturates, and its value goes on to the format as
        // any other: binary128 stores the largest extended value.
        c.intermediate = ToExtended(LargestFinite(ffExtended, negative));
        const TRounded second = Narrow(c.intermediate, c.format, c.options.rounding);
        c.stored = second.overflow ? largest : second.pattern;
        c.formatFlags = second.flags;
    } else if (c.failure == fkOverflow) {
        c.stored = largest;
    }
    if (Overflowed(c.failure))
        c.failure = fkNone;
    if (c.directOverflows) {
        c.direct = largest;
        c.directOverflows = false;
    }
}

void ApplyOverflowOption(std::string_view text, TFloatFormat format, const TOptions& options,
                         TFromCharsResult& result) {
    if (options.overflow != ovSaturate || !Overflowed(result.failure))
        return;
    const bool negative =
        NegativeText(text.substr(0, static_cast<std::size_t>(result.ptr - text.data())));
    if (negative && !FieldLayout(format).hasSign())
        return;
    result.pattern = LargestFinite(format, negative);
    result.failure = fkNone;
    result.ec = std::errc();
}

}  // namespace detail
}  // namespace floatformats
