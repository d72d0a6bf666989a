// The conversion as a library call: text to a stored pattern of any format, in
// any rounding direction, without exceptions.
//
//   #include <floatformats/Convert.h>
//   namespace ff = floatformats;
//
//   float f;
//   auto [ptr, ec] = ff::FromChars(first, last, f);             // like std::from_chars
//   ff::TFailure why;
//   ff::FromChars(first, last, f, why);                         // and the failure's kind
//
//   ff::TFromCharsResult r = ff::FromChars(first, last, ff::ffHalf, {ff::rdTowardZero});
//   if (r.ec == std::errc()) use(r.pattern.low());              // the 16 stored bits
//
//   ff::TConversion c = ff::Convert("0.1", ff::ffDouble);      // everything about one text
//   c.intermediate, c.stored, c.direct, c.failure, c.position
//   c.flags() & ff::flUnderflow                                // x87 exception flags
//   ff::FailureReason(c)                                       // why it failed (Explain.h)
//
// Every format goes the x87 way: the text is rounded to the 80-bit extended
// format, then to the format, both times in the chosen direction. That is
// what (T)strtold(text) gives on an x86 machine under fesetround. The direct
// result, for comparison, is the text rounded once, straight to the format:
// what strtod, strtof and std::from_chars give. With paDirect, FromChars
// gives it, and Convert stores it:
//
//   double d;
//   ff::FromChars(first, last, d, ff::TOptions{}.withPath(ff::paDirect));
//
// With paDirect, a value beyond the format is fkOverflow whatever its size
// (fkBeyondExtended belongs to the x87 way), and binary128 reaches its whole
// range and precision.
//
// Syntaxes (the space is the only blank in both):
//   syWindow  the window's grammar, as NumberText.h shows it: "12", "-.5",
//             "1e", "2.5E+3", " 7 "; exponents run from -4999 to 4999 (see
//             there).
//   syC       as C's strtod reads text, less locale: all of syWindow except
//             the lone separator (".", "-."), and an exponent mark needs
//             digits; also hexadecimal significands with a binary exponent
//             ("0x1.8p3", "-0X.Cp-2"), "inf", "infinity" and "nan" in any
//             case, with a sign, and "nan(...)" whose characters are
//             letters, digits and '_' (its payload is not read: every NaN
//             read is the default quiet NaN). Exponents of any length.
//
// Failures:
//   fkNotANumber        "", "-", "1-2", "1,5" (syWindow), "\t1"
//   fkExponentTooLarge  "1e5000", "0e-5000" (syWindow: outside -4999 to 4999)
//   fkBeyondExtended    "1e4950": the value is beyond the extended range
//   fkOverflow          "1e39" as single: beyond the format's largest value
// Underflow is not a failure: "1e-46" as single is +0, and in rdUp it is
// the smallest subnormal.
//
// Overflow, as the x87 raises it: the value rounded to the format's
// precision, with no limit on the exponent, is beyond the largest finite
// value. To nearest that starts halfway between the largest finite value and
// the next step up (OverflowThreshold in Explain.h); toward zero, at that next
// step; upward, just above the largest value. The masked response, given as
// the pattern of an overflow: an infinity of the value's sign, or the largest
// finite value where the direction rounds toward zero (rdTowardZero; rdDown
// for positive values, rdUp for negative ones). Formats without infinities
// give their NaN instead (fn and fnuz: E4M3, as OCP's non-saturating
// conversion does, E4M3FNUZ, E5M2FNUZ, E8M0), and those without NaNs too
// (finite: E2M3, E3M2, E2M1) saturate: their largest value of the sign, as
// OCP's microscaling formats convert. E8M0, with no sign and no zero, stores
// a NaN for zeros and negative values, and its smallest value, 2^-127, for
// positive values below it.
//
// With ovSaturate (TOptions::overflow), every overflow stores the largest
// finite value of the value's sign instead, in every direction and on both
// paths (a value beyond the extended range too, whose intermediate is then
// the extended format's largest value), and it is no failure: the result is
// a value, and its flags still say overflow and inexact. Infinities and NaNs
// read from a text are no overflow and keep the format's own rule; E8M0 has
// no negative value to saturate to.
//
// Threads: every function of the engine may run in several threads at once.
// The engine keeps no state of its own; the options come with each call; and
// MPFR, which rounds long texts, keeps its settings per thread. The one
// global, DecimalSeparator (DesignCalls.h), is read only by the calls there;
// never by these.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

namespace floatformats {

enum TSyntax {
    syWindow,  // the window's grammar (the default)
    syC,       // C's strtod: also hexadecimal floats, infinities and NaNs
};

// How many roundings the stored result takes.
enum TPath {
    paX87,     // text to extended, then to the format (the default)
    paDirect,  // text straight to the format, rounded once, as std::from_chars
};

// What an overflow stores.
enum TOverflow {
    ovFormat,    // the format's own masked response (see "Overflow" above; the default)
    ovSaturate,  // the largest finite value of the sign, in every direction, as OCP's
                 // 8-bit formats' saturating conversion does; not a failure
};

// The paths by name, in TPath's order: the one word for each that every
// face takes and writes.
struct TPathName {
    TPath path;
    const char* name;  // "x87", "direct"
};
inline constexpr std::array<TPathName, 2> PathTable{{
    {paX87, "x87"},
    {paDirect, "direct"},
}};

// The syntaxes by name, in TSyntax's order.
struct TSyntaxName {
    TSyntax syntax;
    const char* name;  // "window", "c"
};
inline constexpr std::array<TSyntaxName, 2> SyntaxTable{{
    {syWindow, "window"},
    {syC, "c"},
}};

// The overflow modes by name, in TOverflow's order.
struct TOverflowName {
    TOverflow overflow;
    const char* name;  // "format", "saturate"
};
inline constexpr std::array<TOverflowName, 2> OverflowTable{{
    {ovFormat, "format"},
    {ovSaturate, "saturate"},
}};

static_assert(detail::RowsAtTheirIndex(PathTable, &TPathName::path),
              "each path sits at its own index");
static_assert(detail::RowsAtTheirIndex(SyntaxTable, &TSyntaxName::syntax),
              "each syntax sits at its own index");
static_assert(detail::RowsAtTheirIndex(OverflowTable, &TOverflowName::overflow),
              "each overflow mode sits at its own index");

// The names of a table's rows, in its order: the lists that the faces show
// and check their options against.
template <typename Row, std::size_t kSize>
std::vector<std::string> NamesOf(const std::array<Row, kSize>& table) {
    std::vector<std::string> names;
    names.reserve(kSize);
    for (const Row& row : table)
        names.emplace_back(row.name);
    return names;
}

// The names of a path, a syntax and an overflow mode, as their tables have
// them.
constexpr const char* PathName(TPath path) {
    return PathTable[static_cast<std::size_t>(path)].name;
}
constexpr const char* SyntaxName(TSyntax syntax) {
    return SyntaxTable[static_cast<std::size_t>(syntax)].name;
}
constexpr const char* OverflowName(TOverflow overflow) {
    return OverflowTable[static_cast<std::size_t>(overflow)].name;
}

// The options of a call: all five in order as an aggregate,
// {rdUp, syC, ',', paDirect, ovSaturate}, or any of them by name from the
// defaults, TOptions{}.withPath(paDirect).withRounding(rdUp).
struct TOptions {
    TRounding rounding = rdNearest;
    TSyntax syntax = syWindow;
    char decimalSeparator = '.';
    TPath path = paX87;  // Convert gives the direct result either way
    TOverflow overflow = ovFormat;

    constexpr TOptions withRounding(TRounding value) const {
        TOptions options = *this;
        options.rounding = value;
        return options;
    }
    constexpr TOptions withSyntax(TSyntax value) const {
        TOptions options = *this;
        options.syntax = value;
        return options;
    }
    constexpr TOptions withDecimalSeparator(char value) const {
        TOptions options = *this;
        options.decimalSeparator = value;
        return options;
    }
    constexpr TOptions withPath(TPath value) const {
        TOptions options = *this;
        options.path = value;
        return options;
    }
    constexpr TOptions withOverflow(TOverflow value) const {
        TOptions options = *this;
        options.overflow = value;
        return options;
    }
};

enum TFailure {
    fkNone,
    fkNotANumber,        // the text breaks the grammar
    fkExponentTooLarge,  // syWindow: the exponent is outside -4999 to 4999
    fkBeyondExtended,    // the value is beyond the extended range
    fkOverflow,          // the value is beyond the format's largest finite value
};

// "not a number", "exponent too large", "beyond extended", "overflow"; "" for fkNone.
const char* FailureKindName(TFailure failure);

// The format of a name, in any case: a table row's name ("single", "E4M3",
// "e2m1", ...), or a shape: "e5m10" (IEEE encoding), "e4m3fn", "e4m3fnuz",
// "e2m3fs" (finite: no infinities, no NaNs), "u" after the encoding for no
// sign and no zero ("e8m0fnu"), and "b" and a bias where it is not the usual
// one ("e4m3b7": the IEEE shape that the name "e4m3" leaves to the table).
// A shape equal to a row is that row's format ("e5m10" is ffHalf). False when
// the name is none of these or the shape is not valid (IsValidFormat).
bool FormatByName(std::string_view name, TFloatFormat& format);

// The rounding direction of a name as RoundingTable has it ("nearest",
// "zero", "down", "up"); false when no direction has it.
bool RoundingByName(std::string_view name, TRounding& rounding);

// The overflow mode of a name as OverflowTable has it; false when none has it.
bool OverflowByName(std::string_view name, TOverflow& overflow);

// The path of a name as PathTable has it ("x87", "direct"), and the syntax
// of a name as SyntaxTable has it ("window", "c"); false when none has it.
bool PathByName(std::string_view name, TPath& path);
bool SyntaxByName(std::string_view name, TSyntax& syntax);

// The exception flags of the x87 status word, as a rounding raises them with
// every exception masked (the default): a set of these bits, which are the
// status word's own, and 0 for none.
//   flInvalid    a signalling NaN, or an encoding the x87 does not take
//                (pseudo-NaN, pseudo-infinity, unnormal), narrowed from
//                extended; and an infinity narrowed to a format without
//                one. A text never raises it: every NaN it reads is quiet.
//   flOverflow   the result is beyond the largest finite value (see above);
//                the masked response is inexact, so flInexact comes with it.
//   flUnderflow  the result is tiny and inexact. Tiny as the x87 detects it,
//                after rounding: the value rounded to the format's precision
//                with no limit on the exponent is below the smallest normal
//                value. A tiny result that is exact raises nothing.
//   flInexact    the result is not the value (precision, PE).
enum TFlag : unsigned {
    flInvalid = 0x01,
    flOverflow = 0x08,
    flUnderflow = 0x10,
    flInexact = 0x20,
};
using TFlags = unsigned;

// The flags as they are named, in this order.
struct TFlagName {
    TFlag flag;
    const char* name;  // "invalid", "overflow", "underflow", "inexact"
};
inline constexpr std::array<TFlagName, 4> FlagTable{{
    {flInvalid, "invalid"},
    {flOverflow, "overflow"},
    {flUnderflow, "underflow"},
    {flInexact, "inexact"},
}};

// The names of the flags set, in FlagTable's order, joined by separator:
// "overflow,inexact" with ","; "" for none.
std::string FlagNames(TFlags flags, std::string_view separator = ",");

// What stands where a text stops being a number.
enum TBreak {
    bkCharacter,  // a character that cannot continue it ("1x": the 'x')
    bkEnd,        // the end of the text, before the number is complete ("-")
    bkEmpty,      // the end of a text that is empty or blanks alone
};

// What Convert computes.
enum TParts {
    ptAll,         // everything TConversion holds (the default)
    ptStoredOnly,  // the stored pattern and the failure alone, which is faster:
                   // no intermediate, no decimal, and direct is the stored pattern
};

// Everything about the conversion of one whole text, computed once. A
// failure is its kind and its data: for fkOverflow the format, the options'
// direction and path, and the sign of the masked response in stored;
// FailureReason (Explain.h) says it in words.
struct TConversion {
    TFloatFormat format = ffSingle;
    TOptions options;

    TFailure failure = fkNone;
    // fkNotANumber and fkExponentTooLarge: the index of the first character
    // that breaks the grammar; the text's length when it ends too soon.
    std::size_t position = 0;
    // fkNotANumber: what stands at position, and the character there.
    TBreak breakAt = bkCharacter;
    char breakCharacter = '\0';

    // The exact decimal read; hasDecimal is false for infinities and NaNs, for
    // text that is not a number, and for a hexadecimal text whose decimal
    // would be longer than 20,000 digits.
    bool hasDecimal = false;
    TDecimal decimal;

    // The x87 intermediate, unless the text is not a number or is beyond the
    // extended range; whatever the path.
    TExtended intermediate;
    // What the x87 stores, or with paDirect the direct result; on fkOverflow
    // and fkBeyondExtended, the masked response (see above).
    TPattern stored;
    // The text rounded once, straight to the format, unless it is not a number;
    // directOverflows tells that this rounding overflows (direct then holds
    // the masked response).
    TPattern direct;
    bool directOverflows = false;

    // The flags each rounding raises (see TFlag): the first step (text to
    // extended; overflow where the value is beyond the extended range), the
    // second (that extended value to the format), and the direct rounding.
    // With ptStoredOnly, only flags() holds: the stored path's flags, the
    // two steps' possibly together in formatFlags.
    TFlags extendedFlags = 0;
    TFlags formatFlags = 0;
    TFlags directFlags = 0;

    bool ok() const { return failure == fkNone; }
    // The flags of the path that gave stored: both steps with paX87.
    TFlags flags() const {
        return options.path == paDirect ? directFlags : extendedFlags | formatFlags;
    }
    // Whether the x87 way and the straight rounding give different results.
    bool roundedDifferently() const {
        const bool overflows = failure == fkOverflow || failure == fkBeyondExtended;
        return failure != fkNotANumber && failure != fkExponentTooLarge &&
               (stored != direct || overflows != directOverflows);
    }
};

// The whole text (blanks allowed around it) converted to the format.
TConversion Convert(std::string_view text, TFloatFormat format, const TOptions& options = {},
                    TParts parts = ptAll);

// The result of FromChars with a format.
struct TFromCharsResult {
    const char* ptr;  // past the number read; `first` when there is none
    std::errc ec;     // std::errc(), invalid_argument or result_out_of_range
    TFailure failure;
    // The stored pattern; on overflow the masked response (see above).
    TPattern pattern;
    // The flags of the path taken, as TConversion::flags() gives them.
    TFlags flags = 0;
};

// Reads a number at the start of [first, last), in the manner of
// std::from_chars: leading blanks and a sign are part of the number (syWindow
// and syC), and reading stops at the first character that cannot continue
// it; what follows is the caller's. ec is std::errc::invalid_argument when no
// number starts there (ptr == first), result_out_of_range for
// fkExponentTooLarge, fkBeyondExtended and fkOverflow (ptr past the number).
TFromCharsResult FromChars(const char* first, const char* last, TFloatFormat format,
                           const TOptions& options = {});

// The same into a float, a double or a long double (whatever its format on
// this machine: x87 extended, binary128 or double). As with std::from_chars,
// value is left unchanged unless ec is std::errc().
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 const TOptions& options = {});
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 const TOptions& options = {});
std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 const TOptions& options = {});

// The same, and the failure's kind in failure (fkNone when ec is std::errc()):
// which of fkNotANumber, fkExponentTooLarge, fkBeyondExtended and fkOverflow
// the error code stands for.
//
//   ff::TFailure failure;
//   auto [ptr, ec] = ff::FromChars(first, last, d, failure);
//   if (failure == ff::fkBeyondExtended) ...
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 TFailure& failure, const TOptions& options = {});
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 TFailure& failure, const TOptions& options = {});
std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 TFailure& failure, const TOptions& options = {});

}  // namespace floatformats
