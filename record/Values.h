// Inside the record library: the field table, and the values of one record
// as the text and JSON writers ask for them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <floatformats/BitFields.h>
#include <floatformats/Explain.h>
#include <floatformats/Pattern.h>
#include <floatformats/Record.h>

namespace floatformats_record::detail {

using floatformats::FormatLayout;
using floatformats::TConversion;
using floatformats::TFailure;
using floatformats::TPattern;

// When a record can have a field.
enum class Presence {
    Always,        // every record: the input
    Format,        // a record whose format is known
    Stored,        // a record with a stored value
    Finite,        // a record with a finite stored value: its neighbours
    Intermediate,  // a text converted the x87 way, as far as the intermediate
    Error,         // a converted text with an exact decimal and a finite value
    Direct,        // a text whose straight rounding differs from the stored value
    Converted,     // a text read as a number: converted, or beyond a range
};

// The fields, in the enumeration's order: the name, when a record has the
// field, and whether it needs more of the conversion than the stored pattern.
struct FieldRow {
    Field field;
    const char* name;
    Presence presence;
    bool wholeConversion;
};

inline constexpr std::array<FieldRow, 20> kFields = {{
    {Field::Input, "input", Presence::Always, false},
    {Field::Format, "format", Presence::Format, false},
    {Field::Bits, "bits", Presence::Stored, false},
    {Field::Sign, "sign", Presence::Stored, false},
    {Field::Exponent, "exponent", Presence::Stored, false},
    {Field::Coefficient, "coefficient", Presence::Stored, false},
    {Field::Hex, "hex", Presence::Stored, false},
    {Field::Class, "class", Presence::Stored, false},
    {Field::Payload, "payload", Presence::Stored, false},
    {Field::Value, "value", Presence::Stored, false},
    {Field::Shortest, "shortest", Presence::Stored, false},
    {Field::HexFloat, "hexfloat", Presence::Stored, false},
    {Field::Intermediate, "intermediate", Presence::Intermediate, true},
    {Field::Error, "error", Presence::Error, true},
    {Field::Ulps, "ulps", Presence::Error, true},
    {Field::Down, "down", Presence::Finite, false},
    {Field::Up, "up", Presence::Finite, false},
    {Field::Direct, "direct", Presence::Direct, true},
    {Field::Canonical, "canonical", Presence::Stored, false},
    {Field::Flags, "flags", Presence::Converted, true},
}};

constexpr bool FieldsAreInOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i)
            return false;
    }
    return true;
}
static_assert(FieldsAreInOrder(), "each field's row sits at its own index");

inline const FieldRow& RowOf(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}

// A copy: a shape's layout, and the name in it, is a value made for the call.
// A table row's name is taken from its row, without a copy of the layout.
inline std::string FormatName(TFloatFormat format) {
    const std::size_t row = floatformats::NamedIndex(format);
    if (row < floatformats::FormatTable.size())
        return floatformats::FormatTable[row].name;
    return FormatLayout(format).name;
}

// Upper-case hexadecimal digits, as the records write bytes.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The values of one record, each computed when first asked for.
class Values {
public:
    explicit Values(const Record& record) : record_(record) {}

    const TPattern& stored() const { return record_.conversion.stored; }

    // A field's value as a string; false when the record has none.
    bool Get(Field field, std::string& value) { return Has(field) && ValueOf(field, value); }

    bool HasDirect() const { return !record_.decoded && record_.conversion.roundedDifferently(); }
    bool HasFlags() const { return Has(Field::Flags); }
    const TConversion& conversion() const { return record_.conversion; }

private:
    // Whether the record can have the field: a failed record has its input
    // and format only, and some fields belong to converted texts alone.
    bool Has(Field field) const {
        switch (RowOf(field).presence) {
            case Presence::Always:
                return true;
            case Presence::Format:
                return record_.format.has_value();
            case Presence::Stored:
                return record_.ok;
            case Presence::Finite:
                return record_.ok && stored().isFinite();
            case Presence::Intermediate:
                return HasIntermediate();
            case Presence::Error:
                return HasError();
            case Presence::Direct:
                return HasDirect();
            case Presence::Converted:
                return IsConverted();
        }
        return false;
    }

    // The value of a field the record can have (see Has); false where it
    // still has none: a payload of a value that is no NaN, the neighbour
    // beyond the format's end, and what needs a value of a pattern that has
    // none (the extended format's pseudo-infinities and pseudo-NaNs).
    bool ValueOf(Field field, std::string& value) {
        const TConversion& c = record_.conversion;
        switch (field) {
            case Field::Input:
                value = record_.input;
                return true;
            case Field::Format:
                value = FormatName(*record_.format);
                return true;
            case Field::Sign:  // none without a sign bit (E8M0)
                if (!floatformats::FieldLayout(stored().format()).hasSign())
                    return false;
                value = BitRange(field);
                return true;
            case Field::Bits:
            case Field::Exponent:
            case Field::Coefficient:
                value = BitRange(field);
                return true;
            case Field::Hex:
                value = stored().hex();
                return true;
            case Field::Class:
                value = floatformats::ValueClassName(stored());
                return true;
            case Field::Payload:
                value = floatformats::NanPayload(stored());
                return !value.empty();
            case Field::Value:
                value = floatformats::ExactDecimal(stored());
                return true;
            case Field::Canonical:
                return Canonical(value);
            case Field::Shortest:
                value = floatformats::ShortestDecimal(stored());
                return !value.empty();
            case Field::HexFloat:
                value = floatformats::HexFloat(stored());
                return !value.empty();
            case Field::Intermediate:
                value = floatformats::ToPattern(c.intermediate).hex();
                return true;
            case Field::Error:
                return Assign(floatformats::ErrorDecimal(c.decimal, stored()), value);
            case Field::Ulps:
                return Assign(floatformats::ErrorInUlps(c.decimal, stored()), value);
            case Field::Down:
            case Field::Up:
                return Neighbour(field, value);
            case Field::Direct:
                value = c.directOverflows ? std::string("overflow") : c.direct.hex();
                return true;
            case Field::Flags:
                // Both steps' with the x87 way, the one rounding's with paDirect.
                value = floatformats::FlagNames(c.flags(), ",");
                return true;
        }
        return false;
    }

    // An explanation's value, where it has one.
    static bool Assign(std::optional<std::string>&& explanation, std::string& value) {
        if (!explanation)
            return false;
        value = std::move(*explanation);
        return true;
    }

    // The next pattern below (Down) or above (Up) the stored one; false when
    // there is none.
    bool Neighbour(Field field, std::string& value) const {
        const auto next = field == Field::Down ? floatformats::NextDown(stored())
                                               : floatformats::NextUp(stored());
        if (!next)
            return false;
        value = next->hex();
        return true;
    }

    bool Canonical(std::string& value) const {
        const auto canonical = floatformats::CanonicalPattern(stored());
        if (!canonical)
            return false;
        value = canonical->hex();
        return true;
    }

    // Rounded once (paDirect), the stored value never takes the intermediate.
    bool HasIntermediate() const {
        const TFailure f = record_.conversion.failure;
        return !record_.decoded && record_.conversion.options.path == floatformats::paX87 &&
               f != floatformats::fkNotANumber && f != floatformats::fkExponentTooLarge &&
               f != floatformats::fkBeyondExtended;
    }
    bool IsConverted() const {
        const TFailure f = record_.conversion.failure;
        return !record_.decoded && f != floatformats::fkNotANumber &&
               f != floatformats::fkExponentTooLarge;
    }
    bool HasError() const {
        return record_.ok && !record_.decoded && record_.conversion.hasDecimal &&
               stored().isFinite();
    }

    // The pattern's bits, or one of its fields, as the engine cuts them.
    const std::string& BitRange(Field field) {
        if (!bits_)
            bits_ = floatformats::FieldsOf(stored());
        switch (field) {
            case Field::Sign:
                return bits_->sign;
            case Field::Exponent:
                return bits_->exponent;
            case Field::Coefficient:
                return bits_->coef;
            default:
                return bits_->bin;
        }
    }

    const Record& record_;
    std::optional<floatformats::TBitFields> bits_;
};

}  // namespace floatformats_record::detail
