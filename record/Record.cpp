// The fields and the record of a converted text.
#include <floatformats/Record.h>

#include <algorithm>

#include <floatformats/Explain.h>

#include "Values.h"

namespace floatformats_record {
namespace {

using detail::FieldRow;
using detail::kFields;
using detail::RowOf;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Tells the two sources of a failed record apart by `decoded`: a pattern has one fixed kind, while
// a text's kind comes from the engine's failure code. `ok` is tested first, so a good record gives
// "" either way.
std::string FailureKind(const Record& record) {
    if (record.ok)
        return {};
    return record.decoded ? "bad pattern"
                          : floatformats::FailureKindName(record.conversion.failure);
}

std::string FailureReason(const Record& record) {
    if (record.ok)
        return {};
    // The hint is joined with no separator, so it has to bring its own, as in "; the 8-bit formats
    // are ...".
    return record.decoded ? record.badPattern + record.hint
                          : floatformats::FailureReason(record.conversion);
}
const char* FieldName(Field field) {
    return RowOf(field).name;
}

// The match is exact, case included. `field` is written only on a match, so on false the caller's
// value is unchanged.
bool FieldByName(std::string_view name, Field& field) {
    for (const FieldRow& row : kFields) {
        if (name == row.name) {
            field = row.field;
            return true;
        }
    }
    return false;
}

std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    names.reserve(kFields.size());
    for (const FieldRow& row : kFields)
        names.emplace_back(row.name);
    return names;
}

// One field whose row sets wholeConversion is enough for ptAll; an empty list gives ptStoredOnly.
// The default fields include Direct, so they ask for ptAll.
floatformats::TParts PartsFor(const std::vector<Field>& fields) {
    for (const Field field : fields) {
        if (RowOf(field).wholeConversion)
            return floatformats::ptAll;
    }
    return floatformats::ptStoredOnly;
}

const std::vector<Field>& DefaultFields() {
    static const std::vector<Field> fields = {Field::Input, Field::Format,   Field::Bits,
                                              Field::Sign,  Field::Exponent, Field::Coefficient,
                                              Field::Hex,   Field::Class,    Field::Payload,
                                              Field::Value, Field::Direct};
    return fields;
}

Record ConvertText(std::string_view text, TFloatFormat format,
                   const floatformats::TOptions& options, floatformats::TParts parts) {
    // Tabs around the text are blanks here; the engine's only blank is the
    // space, so they become spaces, and every position stays where it was.
    std::string spaced;
    std::string_view engineText = text;
    std::size_t first = 0;
    // Finds the range [first, last) without the outer blanks: "\t1.5 " gives first 1 and last 4.
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    // The `last > first` bound stops the scan on a text of blanks alone, where first has already
    // reached the end.
    while (last > first && IsBlank(text[last - 1]))
        --last;
    // Only the blanks outside the range count; a tab between other characters stays for the engine
    // to judge. Without an outer tab the text goes on uncopied.
    const bool tabAround = text.substr(0, first).find('\t') != std::string_view::npos ||
                           text.substr(last).find('\t') != std::string_view::npos;
    if (tabAround) {
        spaced = std::string(text);
        std::fill(spaced.begin(), spaced.begin() + static_cast<std::ptrdiff_t>(first), ' ');
        std::fill(spaced.begin() + static_cast<std::ptrdiff_t>(last), spaced.end(), ' ');
        // This is a view into `spaced`, which is declared outside the block so that it still
        // exists when Convert reads it.
        engineText = spaced;
    }

    Record record;
    // The record keeps the text as given, tabs included, not the copy with spaces.
    record.input = std::string(text);
    record.format = format;
    record.conversion = floatformats::Convert(engineText, format, options, parts);
    record.ok = record.conversion.ok();
    return record;
}

}  // namespace floatformats_record
