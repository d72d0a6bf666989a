#include "Report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <system_error>

#include <floatformats/Explain.h>
#include <floatformats/Pattern.h>

namespace floatformats_cli {
namespace {

using floatformats::FormatLayout;
using floatformats::TConversion;
using floatformats::TFailure;
using floatformats::TPattern;

// Shown inputs keep this many bytes; the rest is counted.
constexpr std::size_t kShownInputBytes = 60;

// Text records align their values at this column, or further where a chosen
// key is longer.
constexpr std::size_t kValueColumn = 13;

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

constexpr std::array<FieldRow, 20> kFields = {{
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

const FieldRow& RowOf(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}

// A copy: a shape's layout, and the name in it, is a value made for the call.
std::string FormatName(TFloatFormat format) {
    return FormatLayout(format).name;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The failure's kind: the conversion's, or "bad pattern"; "" when ok.
std::string FailureKind(const Record& record) {
    if (record.ok)
        return {};
    return record.decoded ? "bad pattern"
                          : floatformats::FailureKindName(record.conversion.failure);
}

// Why the input failed, for a person; "" when it did not.
std::string FailureReason(const Record& record) {
    if (record.ok)
        return {};
    return record.decoded ? record.badPattern : floatformats::FailureReason(record.conversion);
}

// The index of the input's first byte that breaks the grammar, for "not a
// number" and "exponent too large".
std::optional<std::size_t> FailurePosition(const Record& record) {
    const TFailure f = record.conversion.failure;
    if (record.ok || record.decoded ||
        (f != floatformats::fkNotANumber && f != floatformats::fkExponentTooLarge))
        return std::nullopt;
    return record.conversion.position;
}

// Shown text of an input: printable ASCII as it is, other bytes as \xNN,
// and a long input cut with its length given.
void AppendShown(std::string& out, std::string_view input) {
    const std::size_t kept = std::min(input.size(), kShownInputBytes);
    for (std::size_t i = 0; i < kept; ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
    if (kept < input.size()) {
        out += "... (";
        out += std::to_string(input.size());
        out += " bytes)";
    }
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b0 == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < low || b1 > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF)
            return 0;
    }
    return length;
}

// A JSON string of `text`: quotes, backslashes, control characters and DEL
// (a control character too) escaped, and each byte that starts no
// well-formed UTF-8 sequence written as U+FFFD. Returns false when some byte
// was replaced.
bool AppendJsonString(std::string& out, std::string_view text) {
    bool wellFormed = true;
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // A run that needs no escape is copied at once.
        std::size_t j = i;
        while (j < text.size()) {
            const auto c = static_cast<unsigned char>(text[j]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x7F)
                break;
            ++j;
        }
        out.append(text.data() + i, j - i);
        i = j;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > 0x7F) {
            const std::size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD
                wellFormed = false;
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 15];
        }
        ++i;
    }
    out += '"';
    return wellFormed;
}

void AppendJsonHexBytes(std::string& out, std::string_view bytes) {
    out += '"';
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    out += '"';
}

// The flags of each rounding: {"extended":[...],"format":[...],"direct":[...]},
// each a list of names in FlagTable's order.
void AppendJsonFlags(std::string& out, floatformats::TFlags extended, floatformats::TFlags format,
                     floatformats::TFlags direct) {
    const auto list = [&out](const char* key, floatformats::TFlags flags) {
        out += key;
        out += '[';
        const std::string names = floatformats::FlagNames(flags, "\",\"");
        if (!names.empty()) {
            out += '"';
            out += names;
            out += '"';
        }
        out += ']';
    };
    list("{\"extended\":", extended);
    list(",\"format\":", format);
    list(",\"direct\":", direct);
    out += '}';
}

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The values of one record, each computed when first asked for.
class Values {
public:
    explicit Values(const Record& record) : record_(record) {}

    const TPattern& stored() const { return record_.conversion.stored; }

    // A field's value as a string; false when the record has none.
    bool Get(Field field, std::string& value) {
        try {
            return Has(field) && ValueOf(field, value);
        } catch (const std::exception&) {
            // An explanation the engine cannot give for this pattern (an
            // invalid extended encoding): the record has no such value.
        }
        return false;
    }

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
                value = FormatLayout(*record_.format).name;  // copied before the layout goes
                return true;
            case Field::Sign:  // none without a sign bit (E8M0)
                if (!stored().layout().hasSign())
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
                value = floatformats::ErrorDecimal(c.decimal, stored());
                return true;
            case Field::Ulps:
                value = floatformats::ErrorInUlps(c.decimal, stored());
                return true;
            case Field::Down:
            case Field::Up:
                return Neighbour(field, value);
            case Field::Direct:
                value = c.directOverflows ? std::string("overflow") : c.direct.hex();
                return true;
            case Field::Flags:
                // Both steps' with the x87 way, the one rounding's with --path direct.
                value = floatformats::FlagNames(c.flags(), ",");
                return true;
        }
        return false;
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

    std::string BitRange(Field field) {
        if (bits_.empty())
            bits_ = stored().bitString();
        const auto& layout = stored().layout();
        switch (field) {
            case Field::Sign:
                return bits_.substr(layout.signPos - 1, 1);
            case Field::Exponent:
                return bits_.substr(layout.expFirst - 1, layout.exponentBits());
            case Field::Coefficient:
                return bits_.substr(layout.coefFirst - 1, layout.coefBits());
            default:
                return bits_;
        }
    }

    const Record& record_;
    std::string bits_;
};

}  // namespace

const char* FieldName(Field field) {
    return RowOf(field).name;
}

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
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBlank(text[last - 1]))
        --last;
    const bool tabAround = text.substr(0, first).find('\t') != std::string_view::npos ||
                           text.substr(last).find('\t') != std::string_view::npos;
    if (tabAround) {
        spaced = std::string(text);
        std::fill(spaced.begin(), spaced.begin() + static_cast<std::ptrdiff_t>(first), ' ');
        std::fill(spaced.begin() + static_cast<std::ptrdiff_t>(last), spaced.end(), ' ');
        engineText = spaced;
    }

    Record record;
    record.input = std::string(text);
    record.format = format;
    record.conversion = floatformats::Convert(engineText, format, options, parts);
    record.ok = record.conversion.ok();
    return record;
}

std::optional<TFloatFormat> FormatOfWidth(std::size_t bits) {
    switch (bits) {
        case 16:
            return floatformats::ffHalf;
        case 32:
            return floatformats::ffSingle;
        case 64:
            return floatformats::ffDouble;
        case 80:
            return floatformats::ffExtended;
        case 128:
            return floatformats::ffBinary128;
        default:
            return std::nullopt;
    }
}

namespace {

// A pattern's text without the blanks around it: hexadecimal digits after
// "0x", or the characters '0' and '1'.
struct PatternText {
    bool isHex = false;
    std::string_view digits;
    std::size_t digitsAt = 0;  // the index of the first digit in the input
    std::size_t width = 0;     // in bits
};

PatternText ReadPatternText(std::string_view input) {
    std::string_view pattern = input;
    while (!pattern.empty() && IsBlank(pattern.front()))
        pattern.remove_prefix(1);
    while (!pattern.empty() && IsBlank(pattern.back()))
        pattern.remove_suffix(1);
    PatternText text;
    text.isHex = pattern.size() >= 2 && pattern[0] == '0' && (pattern[1] | 0x20) == 'x';
    text.digits = text.isHex ? pattern.substr(2) : pattern;
    text.digitsAt = static_cast<std::size_t>(text.digits.data() - input.data());
    text.width = text.isHex ? 4 * text.digits.size() : text.digits.size();
    return text;
}

// Why the text can be no pattern, whatever its format's width; "" when it
// can be one.
std::string PatternTextProblem(const PatternText& text, bool littleEndian) {
    if (!text.isHex) {
        if (text.digits.empty() || text.digits.find_first_not_of("01") != std::string_view::npos)
            return "a pattern is 0x and hexadecimal digits, or the characters '0' and '1'";
        if (littleEndian)
            return "--byte-order little applies to hexadecimal patterns only";
        return {};
    }
    const std::size_t bad = text.digits.find_first_not_of("0123456789ABCDEFabcdef");
    if (bad != std::string_view::npos)
        return "character " + std::to_string(text.digitsAt + bad + 1) +
               " is not a hexadecimal digit";
    if (littleEndian && text.digits.size() % 2 != 0)
        return "a pattern in little-endian byte order has 2 hexadecimal digits per byte";
    return {};
}

// Why no format has the text's width.
std::string NoFormatOfWidth(const PatternText& text) {
    const std::string unit = text.isHex ? " hexadecimal digits" : " characters '0' and '1'";
    const std::size_t count = text.isHex ? text.digits.size() : text.width;
    return "no format is " + std::to_string(count) + unit +
           " wide: give 4, 8, 16, 20 or 32 hexadecimal digits, or 4 times as many bits, or "
           "name the format" +
           (text.width == 8 ? "; an 8-bit pattern needs --e5m2 or --e4m3, or --format NAME" : "");
}

// The hexadecimal digits of a pattern of the format: one per 4 bits, the
// first one partly used where the width is no multiple of 4.
std::size_t HexDigits(TFloatFormat format) {
    return (FormatLayout(format).bits + 3) / 4;
}

// Why the text is not of the format's width.
std::string WrongWidth(const PatternText& text, TFloatFormat format) {
    const std::size_t formatBits = FormatLayout(format).bits;
    std::string message = "a " + std::string(FormatName(format)) + " pattern has ";
    message += text.isHex ? std::to_string(HexDigits(format)) + " hexadecimal digits"
                          : std::to_string(formatBits) + " characters '0' and '1'";
    return message;
}

// Why a hexadecimal pattern of the right length is not one of the format:
// its digits run above the format's width (a 6-bit pattern is 0x00 to 0x3F).
std::string AboveWidth(TFloatFormat format) {
    const std::size_t formatBits = FormatLayout(format).bits;
    return "a " + std::string(FormatName(format)) + " pattern has " + std::to_string(formatBits) +
           " bits: 0x" + std::string(HexDigits(format), '0') + " to " +
           TPattern(format, ~std::uint64_t{0}, ~std::uint64_t{0}).hex();
}

// A hexadecimal digit's value.
unsigned HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Hexadecimal digits of bytes in memory order, where the last byte is the
// most significant, put most significant byte first. Two digits per byte.
std::string BigEndianDigits(std::string_view digits) {
    std::string ordered(digits);
    for (std::size_t i = 0; i < ordered.size(); i += 2) {
        ordered[i] = digits[digits.size() - i - 2];
        ordered[i + 1] = digits[digits.size() - i - 1];
    }
    return ordered;
}

// A pattern of up to 128 bits as its two words, filled from the most
// significant end.
struct PatternWords {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    // Shifts in `bits` (1 to 4) bits of `value` at the least significant end.
    void Push(unsigned value, int bits) {
        high = (high << bits) | (low >> (64 - bits));
        low = (low << bits) | value;
    }
};

// The words of a text already checked (see PatternTextProblem) and of the
// format's width.
PatternWords ReadPatternWords(const PatternText& text, bool littleEndian) {
    PatternWords words;
    if (!text.isHex) {
        for (const char bit : text.digits)
            words.Push(static_cast<unsigned>(bit - '0'), 1);
        return words;
    }
    const std::string ordered =
        littleEndian ? BigEndianDigits(text.digits) : std::string(text.digits);
    for (const char c : ordered)
        words.Push(HexDigitValue(c), 4);
    return words;
}

}  // namespace

Record DecodePattern(std::string_view input, std::optional<TFloatFormat> chosen,
                     bool littleEndian) {
    const PatternText text = ReadPatternText(input);
    const std::optional<TFloatFormat> format = chosen ? chosen : FormatOfWidth(text.width);
    // A pattern that cannot be read is still a decoded input: it has no
    // intermediate or direct rounding, as no text was converted.
    const auto badPattern = [&](std::string reason) {
        Record failed;
        failed.input = std::string(input);
        failed.format = format;
        failed.decoded = true;
        failed.badPattern = std::move(reason);
        return failed;
    };
    const std::string problem = PatternTextProblem(text, littleEndian);
    if (!problem.empty())
        return badPattern(problem);
    if (!format)
        return badPattern(NoFormatOfWidth(text));
    // In little-endian order, the digits are those of whole bytes.
    const std::size_t bits = FormatLayout(*format).bits;
    const bool rightWidth = !text.isHex ? text.width == bits
                            : littleEndian && bits % 8 != 0
                                ? text.width == (bits + 7) / 8 * 8
                                : text.digits.size() == HexDigits(*format);
    if (!rightWidth)
        return badPattern(WrongWidth(text, *format));

    const PatternWords words = ReadPatternWords(text, littleEndian);
    const TPattern masked(*format, words.low, words.high);
    if (masked.low() != words.low || masked.high() != words.high)
        return badPattern(AboveWidth(*format));

    Record record;
    record.input = std::string(input);
    record.format = *format;
    record.decoded = true;
    record.ok = true;
    record.conversion.format = *format;
    record.conversion.stored = TPattern(*format, words.low, words.high);
    record.conversion.direct = record.conversion.stored;
    return record;
}

void AppendText(std::string& out, const Record& record, const std::vector<Field>& fields) {
    Values values(record);
    std::string value;
    if (fields.size() == 1) {
        // One value alone on its line, for paste and cut.
        if (values.Get(fields[0], value)) {
            if (fields[0] == Field::Input)
                AppendShown(out, value);
            else
                out += value;
        } else if (!record.ok) {
            out += "format error";
        }
        out += '\n';
        return;
    }

    std::size_t column = kValueColumn;
    for (const Field field : fields)
        column = std::max(column, std::char_traits<char>::length(FieldName(field)) + 2);
    const auto key = [&out, column](const char* name) {
        const std::size_t length = std::char_traits<char>::length(name);
        out.append(name, length);
        out += ':';
        out.append(column - length - 1, ' ');
    };
    for (const Field field : fields) {
        if (!values.Get(field, value))
            continue;
        key(FieldName(field));
        if (field == Field::Input) {
            AppendShown(out, value);
        } else if (field == Field::Direct) {
            const TConversion& c = values.conversion();
            if (c.directOverflows) {
                out += "beyond the largest ";
                out += FormatName(c.format);
            } else {
                out += value;
                out += " = ";
                out += floatformats::ExactDecimal(c.direct);
            }
        } else {
            out += value;
        }
        out += '\n';
    }
    if (!record.ok) {
        key("failure");
        out += "format error: ";
        out += FailureKind(record);
        out += '\n';
    }
    out += '\n';
}

std::string ToText(const Record& record, const std::vector<Field>& fields) {
    std::string out;
    AppendText(out, record, fields);
    return out;
}

void AppendJson(std::string& out, const Record& record, const Origin& origin,
                const std::vector<Field>& fields) {
    Values values(record);
    std::string value;
    out += "{\"index\":";
    AppendNumber(out, origin.number);
    out += record.ok ? ",\"ok\":true" : ",\"ok\":false";
    for (const Field field : fields) {
        out += ",\"";
        out += FieldName(field);
        out += "\":";
        if (field == Field::Direct) {
            if (!values.HasDirect()) {
                out += "null";
                continue;
            }
            const TConversion& c = values.conversion();
            if (c.directOverflows) {
                out += "{\"hex\":null,\"value\":null,\"overflow\":true}";
            } else {
                out += "{\"hex\":\"";
                out += c.direct.hex();
                out += "\",\"value\":\"";
                out += floatformats::ExactDecimal(c.direct);
                out += "\",\"overflow\":false}";
            }
            continue;
        }
        if (field == Field::Flags) {
            if (!values.HasFlags()) {
                out += "null";
                continue;
            }
            const TConversion& c = values.conversion();
            AppendJsonFlags(out, c.extendedFlags, c.formatFlags, c.directFlags);
            continue;
        }
        if (!values.Get(field, value)) {
            out += "null";
            continue;
        }
        if (!AppendJsonString(out, value) && field == Field::Input) {
            out += ",\"input_bytes\":";
            AppendJsonHexBytes(out, value);
        }
    }
    if (record.ok) {
        out += ",\"failure\":null}\n";
        return;
    }
    out += ",\"failure\":{\"kind\":";
    AppendJsonString(out, FailureKind(record));
    out += ",\"reason\":";
    AppendJsonString(out, FailureReason(record));
    out += ",\"position\":";
    if (const std::optional<std::size_t> position = FailurePosition(record))
        AppendNumber(out, *position);
    else
        out += "null";
    out += "}}\n";
}

std::string ToJson(const Record& record, const Origin& origin, const std::vector<Field>& fields) {
    std::string out;
    AppendJson(out, record, origin, fields);
    out.pop_back();
    return out;
}

std::string FailureMessage(const Record& record, const Origin& origin) {
    std::string message = "floatformats: ";
    message += origin.fromLine ? "line " : "argument ";
    message += std::to_string(origin.number);
    message += ": \"";
    AppendShown(message, record.input);
    message += "\": ";
    message += FailureReason(record);
    return message;
}

}  // namespace floatformats_cli
