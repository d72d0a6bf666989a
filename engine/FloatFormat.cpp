// The formats' layouts and names, and the names of the other things a
// conversion has: rounding directions, exception flags and failures.
#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

namespace floatformats {
namespace {

// The suffix that names an encoding in a shape's name.
const char* EncodingSuffix(TEncoding encoding) {
    return EncodingTable[static_cast<std::size_t>(encoding)].suffix;
}

// The usual bias of a shape with the encoding (FormatShape's).
int UsualBias(int exponentBits, TEncoding encoding) {
    return FormatShape(exponentBits, 0, encoding).bias;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ShapeName(const TFloatFormat& f) {
    // Appended piece by piece: GCC 12's -Wrestrict misreads "e" + std::string
    // at -O3.
    std::string name = "e";
    name += std::to_string(f.exponentBits);
    name += 'm';
    name += std::to_string(f.fractionBits);
    name += EncodingSuffix(f.encoding);
    if (f.unsignedNoZero)
        name += "u";
    // The bias where it is not the usual one, or where the name alone is a
    // table row's (e4m3b7, the IEEE shape, is not E4M3).
    const bool tableName =
        std::any_of(FormatTable.begin(), FormatTable.end(),
                    [&](const auto& row) { return EqualsIgnoringCase(row.name, name); });
    if (f.bias != UsualBias(f.exponentBits, f.encoding) || tableName) {
        name += 'b';
        name += std::to_string(f.bias);
    }
    return name;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads decimal digits at the start of text into value (at most 5 of them).
bool ReadNumber(std::string_view& text, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && n < 5 && std::isdigit(static_cast<unsigned char>(text[n])) != 0)
        value = 10 * value + (text[n++] - '0');
    text.remove_prefix(n);
    return n > 0;
}

// "e5m10", "e4m3fn", "e4m3fnuz", "e2m3fs", "e8m0fnu", "e5m2fnuzb15": the
// shape, its encoding, "u" for no sign and no zero, and a bias where it is
// not the usual one.
bool ShapeByName(std::string_view name, TFloatFormat& format) {
    TFloatFormat f;
    if (!StartsWith(name, "e"))
        return false;
    name.remove_prefix(1);
    if (!ReadNumber(name, f.exponentBits) || !StartsWith(name, "m"))
        return false;
    name.remove_prefix(1);
    if (!ReadNumber(name, f.fractionBits))
        return false;
    f.encoding = enIeee;
    for (const TEncoding encoding : {enFnuz, enFn, enFinite}) {
        if (StartsWith(name, EncodingSuffix(encoding))) {
            f.encoding = encoding;
            name.remove_prefix(std::string_view(EncodingSuffix(encoding)).size());
            break;
        }
    }
    if (f.encoding != enFnuz && StartsWith(name, "u")) {
        f.unsignedNoZero = true;
        name.remove_prefix(1);
    }
    if (f.exponentBits < 2 || f.exponentBits > 15)
        return false;
    f.bias = UsualBias(f.exponentBits, f.encoding);
    if (StartsWith(name, "b")) {
        name.remove_prefix(1);
        if (!ReadNumber(name, f.bias))
            return false;
    }
    if (!name.empty() || !IsValidFormat(f))
        return false;
    format = f;
    return true;
}

}  // namespace

TFormatLayout detail::ShapeLayout(const TFloatFormat& f) {
    if (!IsValidFormat(f))
        throw std::invalid_argument("not a format the engine takes");
    return LayoutOf(f, ShapeName(f).c_str(), nullptr);
}

bool FormatByName(std::string_view name, TFloatFormat& format) {
    for (const TFormatLayout& row : FormatTable) {
        if (EqualsIgnoringCase(row.name, name)) {
            format = row.format;
            return true;
        }
    }
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ShapeByName(lower, format);
}

namespace {

// The row of a table that has the name; null when none has it.
template <typename Row, std::size_t kSize>
const Row* RowNamed(const std::array<Row, kSize>& table, std::string_view name) {
    const auto row =
        std::find_if(table.begin(), table.end(), [name](const Row& r) { return name == r.name; });
    return row == table.end() ? nullptr : &*row;
}

}  // namespace

bool RoundingByName(std::string_view name, TRounding& rounding) {
    const TRoundingName* row = RowNamed(RoundingTable, name);
    if (row != nullptr)
        rounding = row->rounding;
    return row != nullptr;
}

bool PathByName(std::string_view name, TPath& path) {
    const TPathName* row = RowNamed(PathTable, name);
    if (row != nullptr)
        path = row->path;
    return row != nullptr;
}

bool SyntaxByName(std::string_view name, TSyntax& syntax) {
    const TSyntaxName* row = RowNamed(SyntaxTable, name);
    if (row != nullptr)
        syntax = row->syntax;
    return row != nullptr;
}

std::string FlagNames(TFlags flags, std::string_view separator) {
    std::string names;
    for (const TFlagName& row : FlagTable) {
        if ((flags & row.flag) == 0)
            continue;
        if (!names.empty())
            names += separator;
        names += row.name;
    }
    return names;
}

const char* FailureKindName(TFailure failure) {
    switch (failure) {
        case fkNone:
            return "";
        case fkNotANumber:
            return "not a number";
        case fkExponentTooLarge:
            return "exponent too large";
        case fkBeyondExtended:
            return "beyond extended";
        case fkOverflow:
            return "overflow";
    }
    return "";
}

}  // namespace floatformats
