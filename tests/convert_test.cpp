// The library's own calls: the pattern type, Convert with its options,
// FromChars in the manner of std::from_chars, the C syntax, and several
// threads converting at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>

#include "QuickLaneCheck.h"

using namespace floatformats;

namespace {

struct ClassCase {
    TFloatFormat format;
    std::uint64_t low;
    std::uint64_t high;
    std::string className;
    std::string payload;
    unsigned biased;
};

TEST(Pattern, KnowsItsClassFieldsAndPayload) {
    const std::vector<ClassCase> cases = {
        {ffSingle, 0x3F800000, 0, "normal", "", 127},
        {ffSingle, 0x80000000, 0, "negative zero", "", 0},
        {ffSingle, 0x00000001, 0, "subnormal", "", 0},
        {ffSingle, 0x7F800000, 0, "infinity", "", 255},
        {ffSingle, 0xFF800000, 0, "negative infinity", "", 255},
        {ffSingle, 0x7FC00001, 0, "quiet NaN", "0x000001", 255},
        {ffSingle, 0x7F800001, 0, "signaling NaN", "0x000001", 255},
        {ffHalf, 0x7C00, 0, "infinity", "", 31},
        {ffHalf, 0x7E00, 0, "quiet NaN", "0x000", 31},
        {ffBFloat16, 0x7FC1, 0, "quiet NaN", "0x01", 255},
        {ffE5M2, 0x7D, 0, "signaling NaN", "0x1", 31},
        // E4M3: the top exponent holds numbers; only S.1111.111 is NaN.
        {ffE4M3, 0x7E, 0, "normal", "", 15},
        {ffE4M3, 0x7F, 0, "NaN", "", 15},
        {ffE4M3, 0xFF, 0, "NaN", "", 15},
        {ffE4M3, 0x78, 0, "normal", "", 15},
        // Extended: J stored; bit 62 tells quiet from signalling, whatever bit 61.
        {ffExtended, 0x8000000000000000, 0x3FFF, "normal", "", 16383},
        {ffExtended, 0xA000000000000000, 0x7FFF, "signaling NaN", "0x2000000000000000", 32767},
        {ffExtended, 0xC000000000000000, 0xFFFF, "quiet NaN", "0x0000000000000000", 32767},
        {ffExtended, 0x8000000000000000, 0x7FFF, "infinity", "", 32767},
        {ffExtended, 0x0000000000000000, 0x7FFF, "pseudo-infinity (invalid)", "", 32767},
        {ffExtended, 0x4000000000000000, 0x7FFF, "pseudo-NaN (invalid)", "", 32767},
        {ffExtended, 0x0000000000000001, 0x0001, "unnormal (invalid)", "", 1},
        {ffExtended, 0x8000000000000000, 0x0000, "pseudo-denormal", "", 0},
        {ffExtended, 0x0000000000000001, 0x0000, "subnormal", "", 0},
        {ffBinary128, 0, 0x7FFF800000000000, "quiet NaN", "0x" + std::string(28, '0'), 32767},
        {ffBinary128, 1, 0x7FFF000000000000, "signaling NaN", "0x" + std::string(27, '0') + "1",
         32767},
        {ffBinary128, 0, 0x3FFF000000000000, "normal", "", 16383},
    };
    for (const ClassCase& c : cases) {
        const TPattern p(c.format, c.low, c.high);
        SCOPED_TRACE(p.hex());
        EXPECT_EQ(ValueClassName(p), c.className);
        EXPECT_EQ(NanPayload(p), c.payload);
        EXPECT_EQ(p.biasedExponent(), c.biased);
        // Bytes, hexadecimal and bits tell the same pattern.
        EXPECT_EQ(TPattern::FromBytes(c.format, p.bytes()), p);
        EXPECT_EQ(p.bitString().size(), p.layout().bits);
        EXPECT_EQ(p.hex().size(), 2 + p.layout().bits / 4);
    }
    // Bits beyond the width are dropped.
    EXPECT_EQ(TPattern(ffHalf, 0x13C00).low(), 0x3C00u);
    EXPECT_EQ(TPattern(ffExtended, 1, 0x1FFFF).high(), 0xFFFFu);
}

// The window's field split and the pattern's bits agree in every format, at
// the places where a field boundary moves a bit: each field all ones in turn.
TEST(Pattern, FieldsSplitWhereTheTableSays) {
    for (const TFormatLayout& layout : FormatTable) {
        SCOPED_TRACE(layout.name);
        for (std::size_t field = layout.hasSign() ? 0 : 1; field < 3; ++field) {
            std::string bin(layout.bits, '0');
            const std::size_t first = field == 0   ? 0
                                      : field == 1 ? layout.expFirst - 1
                                                   : layout.coefFirst - 1;
            const std::size_t count = field == 0   ? 1
                                      : field == 1 ? layout.exponentBits()
                                                   : layout.coefBits();
            bin.replace(first, count, count, '1');
            const TBitFields f = SplitBitFields(bin, layout.format);
            EXPECT_EQ(f.sign, !layout.hasSign() ? "" : field == 0 ? "1" : "0");
            EXPECT_EQ(f.exponent, std::string(layout.exponentBits(), field == 1 ? '1' : '0'));
            EXPECT_EQ(f.coef, std::string(layout.coefBits(), field == 2 ? '1' : '0'));
            EXPECT_EQ(f.sign + f.exponent + f.coef, bin);
            // The same through stored bytes and the pattern type.
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            for (const char bit : bin) {
                high = (high << 1) | (low >> 63);
                low = (low << 1) | static_cast<std::uint64_t>(bit - '0');
            }
            const TPattern p(layout.format, low, high);
            EXPECT_EQ(BuildBitString(p.bytes(), layout.format), bin);
            EXPECT_EQ(FieldsOf(p), f);
        }
    }
}

struct RoundingCase {
    std::string text;
    TFloatFormat format;
    std::string nearest, towardZero, down, up;  // patterns; "overflow" for a failure
};

// Every direction in both steps, at the places where directions part: an
// inexact value of each sign, underflow, and the overflow border.
TEST(Convert, RoundsInEveryDirection) {
    const std::vector<RoundingCase> cases = {
        {"0.1", ffSingle, "0x3DCCCCCD", "0x3DCCCCCC", "0x3DCCCCCC", "0x3DCCCCCD"},
        {"-0.1", ffSingle, "0xBDCCCCCD", "0xBDCCCCCC", "0xBDCCCCCD", "0xBDCCCCCC"},
        {"1e-50", ffSingle, "0x00000000", "0x00000000", "0x00000000", "0x00000001"},
        {"-1e-50", ffSingle, "0x80000000", "0x80000000", "0x80000001", "0x80000000"},
        {"1e-4999", ffDouble, "0x0000000000000000", "0x0000000000000000", "0x0000000000000000",
         "0x0000000000000001"},
        {"3.4028235e38", ffSingle, "0x7F7FFFFF", "0x7F7FFFFF", "0x7F7FFFFF", "overflow"},
        {"3.4028236e38", ffSingle, "overflow", "0x7F7FFFFF", "0x7F7FFFFF", "overflow"},
        {"-3.4028236e38", ffSingle, "overflow", "0xFF7FFFFF", "overflow", "0xFF7FFFFF"},
        {"1e39", ffSingle, "overflow", "overflow", "overflow", "overflow"},
        {"0.1", ffHalf, "0x2E66", "0x2E66", "0x2E66", "0x2E67"},
        {"65519", ffHalf, "0x7BFF", "0x7BFF", "0x7BFF", "overflow"},
        {"0.1", ffExtended, "0x3FFBCCCCCCCCCCCCCCCD", "0x3FFBCCCCCCCCCCCCCCCC",
         "0x3FFBCCCCCCCCCCCCCCCC", "0x3FFBCCCCCCCCCCCCCCCD"},
        {"450", ffE4M3, "0x7E", "0x7E", "0x7E", "overflow"},
        {"500", ffE4M3, "overflow", "overflow", "overflow", "overflow"},
        {"470", ffE4M3, "overflow", "0x7E", "0x7E", "overflow"},
        {"3e-3", ffE4M3, "0x02", "0x01", "0x01", "0x02"},
    };
    const TRounding directions[] = {rdNearest, rdTowardZero, rdDown, rdUp};
    for (const RoundingCase& c : cases) {
        const std::string expected[] = {c.nearest, c.towardZero, c.down, c.up};
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(c.text + " " + FormatLayout(c.format).name + " direction " +
                         std::to_string(d));
            TOptions options;
            options.rounding = directions[d];
            const TConversion conversion = Convert(c.text, c.format, options);
            if (expected[d] == "overflow") {
                EXPECT_EQ(conversion.failure, fkOverflow);
            } else {
                EXPECT_TRUE(conversion.ok()) << FailureReason(conversion);
                EXPECT_EQ(conversion.stored.hex(), expected[d]);
            }
        }
    }
}

// The first step's inexact flag for texts of more than 19 digits, decided
// from the digits: exact ones of every kind beside inexact neighbours, up to
// 38 digits read whole and past them by their last digits. Each entry gives
// the same flags: Convert with everything, the stored pattern alone, and
// FromChars.
struct FirstStepRow {
    const char* text;
    bool inexact;
};

const FirstStepRow kFirstStepRows[] = {
    {"1180591620717411303424e1", false},   // 2^70 * 10: an even integer times 10^q
    {"1180591620717411303424e27", false},  // 2^70 * 10^27: 5^27 fits 64 bits
    {"1180591620717411303424e28", true},   // 5^28 does not
    {"11805916207174113034241", true},     // odd, beyond 64 bits
    {"11805916207174113034241e150", true},
    {"11805916207174113034242e150", true},
    {"931322574615478515625e-30", false},   // 5^30 * 10^-30 = 2^-30
    {"4656612873077392578125e-31", false},  // 5^31 * 10^-31 = 2^-31
    {"931322574615478515625e-31", true},    // ends in 5, but 5^31 does not divide it
    {"9223372036854775807.5", false},       // (2^64 - 1) / 2
    {"9223372036854775808.5", true},        // (2^64 + 1) / 2: 65 bits
    {"0.1234567890123456789012345", true},
    {"0.1234567890123456789012344", true},
    // More than 38 digits: 2^130, 2^-60 in full, and their neighbours.
    {"1361129467683753853853498429727072845824", false},
    {"1361129467683753853853498429727072845825", true},
    {"1361129467683753853853498429727072845826", true},
    {"0.000000000000000000867361737988403547205962240695953369140625", false},
    {"0.000000000000000000867361737988403547205962240695953369140615", true},
    {"0.000000000000000000867361737988403547205962240695953369140626", true},
    {"1361129467683753853853498429727072845824e3", false},  // 2^133 * 5^3
    {"1361129467683753853853498429727072845824e28", true},
};

void PrintTo(const FirstStepRow& row, std::ostream* out) {
    *out << row.text;
}

class FirstStepFlags : public testing::TestWithParam<FirstStepRow> {};

TEST_P(FirstStepFlags, InexactAsTheDigitsTell) {
    const FirstStepRow& row = GetParam();
    const TFlags expected = row.inexact ? TFlags{flInexact} : 0;
    const std::string text = row.text;
    for (const TRounding rounding : {rdNearest, rdTowardZero, rdUp}) {
        const TOptions options = TOptions{}.withRounding(rounding);
        const TConversion all = Convert(text, ffExtended, options);
        EXPECT_EQ(all.extendedFlags, expected) << RoundingName(rounding).name;
        EXPECT_EQ(Convert(text, ffExtended, options, ptStoredOnly).flags(), expected);
        EXPECT_EQ(FromChars(text.data(), text.data() + text.size(), ffExtended, options).flags,
                  expected);
        EXPECT_EQ(Convert(text, ffDouble, options, ptStoredOnly).flags() & flInexact,
                  Convert(text, ffDouble, options).flags() & flInexact);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FirstStepFlags, testing::ValuesIn(kFirstStepRows));

// On overflow the pattern is the masked response: an infinity (E4M3: its
// NaN), or the largest value where the direction rounds toward zero.
TEST(Convert, OverflowGivesTheMaskedResponse) {
    TOptions options;
    EXPECT_EQ(Convert("1e39", ffSingle, options).stored.hex(), "0x7F800000");
    EXPECT_EQ(Convert("1e39", ffE4M3, options).stored.hex(), "0x7F");
    options.rounding = rdTowardZero;
    EXPECT_EQ(Convert("-1e39", ffSingle, options).stored.hex(), "0xFF7FFFFF");
    EXPECT_EQ(Convert("1e39", ffE4M3, options).stored.hex(), "0x7E");
    options.rounding = rdUp;
    EXPECT_EQ(Convert("-1e39", ffSingle, options).stored.hex(), "0xFF7FFFFF");
    EXPECT_EQ(Convert("1e39", ffSingle, options).stored.hex(), "0x7F800000");
    // The direct result is kept, finite or not.
    const TConversion tie = Convert("340282356779733661637539395458142568447", ffSingle);
    EXPECT_EQ(tie.failure, fkOverflow);
    EXPECT_FALSE(tie.directOverflows);
    EXPECT_EQ(tie.direct.hex(), "0x7F7FFFFF");
}

// With ovSaturate an overflow stores the largest finite value of its sign in
// every direction and on both paths, and converts; its flags still say
// overflow. Infinities read from a text keep the format's rule, and E8M0 has
// no negative value to saturate to.
TEST(Convert, SaturatedOverflowStoresTheLargestValue) {
    struct Case {
        std::string text;
        TFloatFormat format;
        TOptions options;
        std::string stored;
        TFlags flags;
    };
    const TOptions saturate = TOptions{}.withOverflow(ovSaturate);
    const TFlags overflow = flOverflow | flInexact;
    const std::vector<Case> cases = {
        {"1e39", ffSingle, saturate, "0x7F7FFFFF", overflow},
        {"-1e39", ffSingle, saturate.withRounding(rdDown), "0xFF7FFFFF", overflow},
        {"1e39", ffSingle, saturate.withRounding(rdUp), "0x7F7FFFFF", overflow},
        {"1e6", ffE5M2, saturate, "0x7B", overflow},
        {"-1000", ffE4M3, saturate, "0xFE", overflow},
        // FNUZ's one NaN has no sign: the text's sign chooses the value.
        {" -1000", ffE4M3Fnuz, saturate, "0xFF", overflow},
        {"1000", ffE4M3Fnuz, saturate, "0x7F", overflow},
        {"1e39", ffE8M0, saturate, "0xFE", overflow},
        {"-1e39", ffE8M0, saturate, "0xFF", flInvalid | flInexact},
        {"7", ffE2M1, saturate, "0x7", overflow},
        // Beyond the extended range: the first step saturates too.
        {"1e4950", ffDouble, saturate, "0x7FEFFFFFFFFFFFFF", overflow},
        {"-1e4950", ffHalf, saturate.withRounding(rdUp), "0xFBFF", overflow},
        {"1e4950", ffSingle, saturate.withPath(paDirect), "0x7F7FFFFF", overflow},
        {"1e4950", ffBinary128, saturate, "0x7FFEFFFFFFFFFFFFFFFE000000000000", overflow},
        {"1e4950", ffExtended, saturate.withRounding(rdUp), "0x7FFEFFFFFFFFFFFFFFFF", overflow},
        {"inf", ffHalf, saturate.withSyntax(syC), "0x7C00", 0},
        {"-inf", ffE4M3, saturate.withSyntax(syC), "0xFF", flInvalid},
        // No overflow, nothing changes.
        {"65504", ffHalf, saturate, "0x7BFF", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE('"' + k.text + "\" " + FormatLayout(k.format).name);
        for (const TParts parts : {ptAll, ptStoredOnly}) {
            const TConversion c = Convert(k.text, k.format, k.options, parts);
            EXPECT_EQ(c.failure, fkNone);
            EXPECT_EQ(c.stored.hex(), k.stored);
            EXPECT_EQ(c.flags(), k.flags);
            EXPECT_FALSE(c.directOverflows);
        }
        const TFromCharsResult read =
            FromChars(k.text.data(), k.text.data() + k.text.size(), k.format, k.options);
        EXPECT_EQ(read.pattern.hex(), k.stored);
        EXPECT_EQ(read.flags, k.flags);
    }
    // Into the native types it is a value, not result_out_of_range.
    const std::string big = "1e39";
    float f = 0;
    TFailure failure = fkOverflow;
    const auto [ptr, ec] = FromChars(big.data(), big.data() + big.size(), f, failure, saturate);
    EXPECT_EQ(ec, std::errc());
    EXPECT_EQ(failure, fkNone);
    EXPECT_EQ(ptr, big.data() + big.size());
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    // The default keeps each format's own rule.
    EXPECT_EQ(Convert(big, ffSingle).failure, fkOverflow);
}

// Beyond the extended range the x87 way stores nothing, and every entry gives
// the masked response, also where binary128 itself holds the value: above the
// largest extended value, to nearest from halfway to 2^16384 and away from
// zero from just above it, up to binary128's largest. (Toward zero only
// 2^16384 and more is beyond, and beyond binary128 too.) Rounded once, the
// value is stored.
TEST(Convert, BeyondTheExtendedRangeEveryEntryGivesTheMaskedResponse) {
    const std::string infinity = "0x7FFF0000000000000000000000000000";
    const std::string negativeInfinity = "0xFFFF0000000000000000000000000000";
    struct Case {
        std::string text;
        TOptions options;
        std::string masked;
    };
    const std::string above = "1.18973149535723176506e4932";
    const std::vector<Case> cases = {
        {above, {}, infinity},
        {above, TOptions{}.withRounding(rdUp), infinity},
        {"1.1897314953572317650857e4932", {}, infinity},
        {"-" + above, {}, negativeInfinity},
        {"-" + above, TOptions{}.withRounding(rdDown), negativeInfinity},
        // Halfway between the largest extended value and 2^16384, exact in
        // binary128: to nearest, the tie goes to the even 2^16384.
        {"0x1.ffffffffffffffffp16383", TOptions{}.withSyntax(syC), infinity},
        {"0x1.ffffffffffffffff8p16383", TOptions{}.withSyntax(syC).withRounding(rdUp), infinity},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE('"' + k.text + "\" " + RoundingName(k.options.rounding).name);
        const TConversion x87 = Convert(k.text, ffBinary128, k.options);
        EXPECT_EQ(x87.failure, fkBeyondExtended);
        EXPECT_EQ(x87.stored.hex(), k.masked);
        EXPECT_FALSE(x87.directOverflows);
        EXPECT_TRUE(x87.direct.isFinite());
        EXPECT_TRUE(x87.roundedDifferently());
        EXPECT_EQ(Convert(k.text, ffBinary128, k.options, ptStoredOnly).stored.hex(), k.masked);

        const char* first = k.text.data();
        const TFromCharsResult read =
            FromChars(first, first + k.text.size(), ffBinary128, k.options);
        EXPECT_EQ(read.failure, fkBeyondExtended);
        EXPECT_EQ(read.ec, std::errc::result_out_of_range);
        EXPECT_EQ(read.pattern.hex(), k.masked);

        // Rounded once, binary128 holds the value.
        const TOptions once = k.options.withPath(paDirect);
        const TConversion direct = Convert(k.text, ffBinary128, once);
        EXPECT_EQ(direct.failure, fkNone);
        EXPECT_EQ(direct.stored, x87.direct);
        EXPECT_EQ(FromChars(first, first + k.text.size(), ffBinary128, once).pattern, x87.direct);
    }
}

struct FromCharsCase {
    std::string text;
    TSyntax syntax;
    std::size_t read;  // characters read
    std::errc ec;
    TFailure failure;
    std::string hex;  // single; empty: not checked
};

TEST(FromChars, ReadsAPrefixLikeStdFromChars) {
    const std::vector<FromCharsCase> cases = {
        {"0.1", syWindow, 3, std::errc(), fkNone, "0x3DCCCCCD"},
        {"0.1,2", syWindow, 3, std::errc(), fkNone, "0x3DCCCCCD"},
        {" -2.5e1 next", syWindow, 7, std::errc(), fkNone, "0xC1C80000"},
        {"1e", syWindow, 2, std::errc(), fkNone, "0x3F800000"},
        {"1ex", syWindow, 2, std::errc(), fkNone, "0x3F800000"},
        {".", syWindow, 1, std::errc(), fkNone, "0x00000000"},
        {"", syWindow, 0, std::errc::invalid_argument, fkNotANumber, ""},
        {"-", syWindow, 0, std::errc::invalid_argument, fkNotANumber, ""},
        {"x1", syWindow, 0, std::errc::invalid_argument, fkNotANumber, ""},
        {"inf", syWindow, 0, std::errc::invalid_argument, fkNotANumber, ""},
        {"1e5000 ", syWindow, 6, std::errc::result_out_of_range, fkExponentTooLarge, ""},
        {"1e4950", syWindow, 6, std::errc::result_out_of_range, fkBeyondExtended, ""},
        {"1e39;", syWindow, 4, std::errc::result_out_of_range, fkOverflow, "0x7F800000"},
        {"1e-50", syWindow, 5, std::errc(), fkNone, "0x00000000"},
        // C syntax: hexadecimal floats, infinities, NaNs, whole exponents.
        {"0x1.8p1", syC, 7, std::errc(), fkNone, "0x40400000"},
        {"-0X.8P-1x", syC, 8, std::errc(), fkNone, "0xBE800000"},
        {"0x", syC, 1, std::errc(), fkNone, "0x00000000"},
        {"0x1p", syC, 3, std::errc(), fkNone, "0x3F800000"},
        {"1e", syC, 1, std::errc(), fkNone, "0x3F800000"},
        {"infinity", syC, 8, std::errc(), fkNone, "0x7F800000"},
        {"-INFx", syC, 4, std::errc(), fkNone, "0xFF800000"},
        {"nan(0x12)", syC, 9, std::errc(), fkNone, "0x7FC00000"},
        {"nan(", syC, 3, std::errc(), fkNone, "0x7FC00000"},
        {"0e99999999999", syC, 13, std::errc(), fkNone, "0x00000000"},
        {"1e-99999999999", syC, 14, std::errc(), fkNone, "0x00000000"},
        {"1e99999999999", syC, 13, std::errc::result_out_of_range, fkBeyondExtended, ""},
        {".", syC, 0, std::errc::invalid_argument, fkNotANumber, ""},
    };
    for (const FromCharsCase& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        TOptions options;
        options.syntax = c.syntax;
        const char* first = c.text.data();
        const TFromCharsResult r = FromChars(first, first + c.text.size(), ffSingle, options);
        EXPECT_EQ(static_cast<std::size_t>(r.ptr - first), c.read);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(r.failure, c.failure);
        if (!c.hex.empty()) {
            EXPECT_EQ(r.pattern.hex(), c.hex);
        }
    }
}

TEST(FromChars, FillsNativeTypesAndLeavesThemOnFailure) {
    const std::string text = "0.1";
    float f = 7;
    double d = 7;
    long double ld = 7;
    EXPECT_EQ(FromChars(text.data(), text.data() + 3, f).ec, std::errc());
    EXPECT_EQ(FromChars(text.data(), text.data() + 3, d).ec, std::errc());
    EXPECT_EQ(FromChars(text.data(), text.data() + 3, ld).ec, std::errc());
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 0.1);
    // long double gets the x87 way too: 0.1 rounded to 64 bits (one hex
    // digit and fifteen), held exactly by binary128 where long double is that
    // (WebAssembly).
    if (std::numeric_limits<long double>::digits >= 64) {
        EXPECT_EQ(ld, 0xc.ccccccccccccccdp-7L);
    } else {
        EXPECT_EQ(ld, 0.1L);
    }
    // x87 double rounding: 0.1L rounded again, not 0.1 rounded once, where
    // those differ.
    const std::string tie = "9007199254740993.0000001";
    EXPECT_EQ(FromChars(tie.data(), tie.data() + tie.size(), d).ec, std::errc());
    EXPECT_EQ(d, 9007199254740992.0);
    const std::string bad = "1e39";
    f = 7;
    EXPECT_EQ(FromChars(bad.data(), bad.data() + bad.size(), f).ec, std::errc::result_out_of_range);
    EXPECT_EQ(f, 7.0f);
    // Options: the separator and the direction come with the call.
    TOptions comma;
    comma.decimalSeparator = ',';
    comma.rounding = rdUp;
    const std::string half = "0,1";
    EXPECT_EQ(FromChars(half.data(), half.data() + 3, f, comma).ec, std::errc());
    EXPECT_EQ(f, 0.1f);  // 0.1f lies above 0.1
    comma.rounding = rdDown;
    EXPECT_EQ(FromChars(half.data(), half.data() + 3, f, comma).ec, std::errc());
    EXPECT_EQ(f, std::nextafter(0.1f, 0.0f));
}

// The failure's kind of FromChars into a float, a double and a long double:
// the kind the pattern call names, where the error code alone cannot tell.
TEST(FromChars, NativeTypesTellTheFailure) {
    struct Case {
        std::string text;
        TOptions options;
        TFailure asFloat;
        TFailure asDouble;
    };
    const TOptions once = TOptions{}.withPath(paDirect);
    const std::vector<Case> cases = {
        {"0.1", {}, fkNone, fkNone},
        {"-1e39", {}, fkOverflow, fkNone},
        {"1e39", once, fkOverflow, fkNone},
        {"0x1p200", TOptions{}.withSyntax(syC), fkOverflow, fkNone},
        {"1e309", {}, fkOverflow, fkOverflow},
        {"1e4950", {}, fkBeyondExtended, fkBeyondExtended},
        {"1e4950", once, fkOverflow, fkOverflow},  // beyond extended is the x87 way's alone
        {"1e5000", {}, fkExponentTooLarge, fkExponentTooLarge},
        {"x", {}, fkNotANumber, fkNotANumber},
        {"", {}, fkNotANumber, fkNotANumber},
        {"inf", {}, fkNotANumber, fkNotANumber},
    };
    const auto errorOf = [](TFailure failure) {
        return failure == fkNone         ? std::errc()
               : failure == fkNotANumber ? std::errc::invalid_argument
                                         : std::errc::result_out_of_range;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        float f = 7;
        double d = 7;
        TFailure floatFailure = fkExponentTooLarge;
        TFailure doubleFailure = fkExponentTooLarge;
        EXPECT_EQ(FromChars(first, last, f, floatFailure, c.options).ec, errorOf(c.asFloat));
        EXPECT_EQ(FromChars(first, last, d, doubleFailure, c.options).ec, errorOf(c.asDouble));
        EXPECT_EQ(floatFailure, c.asFloat);
        EXPECT_EQ(doubleFailure, c.asDouble);
        if (c.asFloat != fkNone) {
            EXPECT_EQ(f, 7.0f);
        }
    }
    long double ld = 7;
    TFailure failure = fkNone;
    const std::string beyond = "1e4950";
    EXPECT_EQ(FromChars(beyond.data(), beyond.data() + beyond.size(), ld, failure).ec,
              std::errc::result_out_of_range);
    EXPECT_EQ(failure, fkBeyondExtended);
    EXPECT_EQ(ld, 7.0L);
}

// '/' and ':', the characters next to '0' and '9', end the number wherever
// they stand among digits that the scanners read eight at a time: in the
// integer part and in the fraction, in the first and the second block of
// eight, and at the text's end. FromChars reads the digits before it alone,
// into a double and into a pattern (by the quick scanner); Convert (by the
// full one) finds the text not a number there.
TEST(FromChars, CharactersNextToTheDigitsEndTheNumber) {
    using namespace floatformats::detail;
    int texts = 0;
    for (const std::string run : {"12345678", "12345678901234567890"}) {
        for (const std::string lead : {"", "-", "0.", "9."}) {
            for (std::size_t at = 0; at < std::min<std::size_t>(run.size(), 16); ++at) {
                for (const char neighbour : {'/', ':'}) {
                    std::string text = lead;
                    text += run;
                    const std::size_t stop = lead.size() + at;
                    text[stop] = neighbour;
                    SCOPED_TRACE('"' + text + '"');
                    ++texts;
                    const char* first = text.data();
                    const char* last = first + text.size();
                    const std::string before = text.substr(0, stop);
                    const bool number = before.find_first_of("0123456789") != std::string::npos;

                    const TScan plain = ScanPlainDecimal(first, last, TOptions{});
                    EXPECT_EQ(plain.failure == fkNone, number);
                    if (plain.failure == fkNone) {
                        EXPECT_EQ(plain.end, stop);
                    }
                    const TScan scan = ScanPrefix(text, TOptions{});
                    EXPECT_EQ(scan.failure, number ? fkNone : fkNotANumber);
                    if (number) {
                        EXPECT_EQ(scan.end, stop);
                    }

                    double value = 0;
                    double wanted = 0;
                    const std::from_chars_result read = FromChars(first, last, value);
                    const std::from_chars_result alone =
                        FromChars(before.data(), before.data() + before.size(), wanted);
                    EXPECT_EQ(read.ptr - first, number ? stop : 0);
                    EXPECT_EQ(read.ec, alone.ec);
                    EXPECT_EQ(value, wanted);
                    const TFromCharsResult pattern = FromChars(first, last, ffDouble);
                    EXPECT_EQ(pattern.ptr, read.ptr);

                    const TConversion c = Convert(text, ffDouble);
                    EXPECT_EQ(c.failure, fkNotANumber);
                    EXPECT_EQ(c.position, stop);
                }
            }
        }
    }
    EXPECT_EQ(texts, 4 * 2 * (8 + 16));
}

// Each option set by name changes that option alone, from the defaults or
// from any options; the aggregate in order says the same.
TEST(Options, SetByNameOneAtATime) {
    constexpr TOptions defaults;
    static_assert(TOptions{}.withPath(paDirect).path == paDirect);
    const TOptions all = {rdUp, syC, ',', paDirect, ovSaturate};
    const TOptions chained = TOptions{}
                                 .withRounding(rdUp)
                                 .withSyntax(syC)
                                 .withDecimalSeparator(',')
                                 .withPath(paDirect)
                                 .withOverflow(ovSaturate);
    const auto fields = [](const TOptions& o) {
        return std::tuple(o.rounding, o.syntax, o.decimalSeparator, o.path, o.overflow);
    };
    EXPECT_EQ(fields(chained), fields(all));
    // [options, expected]: one field changed, the others kept.
    const std::vector<std::pair<TOptions, TOptions>> cases = {
        {defaults.withRounding(rdDown), {rdDown, syWindow, '.', paX87}},
        {defaults.withSyntax(syC), {rdNearest, syC, '.', paX87}},
        {defaults.withDecimalSeparator(','), {rdNearest, syWindow, ',', paX87}},
        {defaults.withPath(paDirect), {rdNearest, syWindow, '.', paDirect}},
        {defaults.withOverflow(ovSaturate), {rdNearest, syWindow, '.', paX87, ovSaturate}},
        {all.withRounding(rdNearest), {rdNearest, syC, ',', paDirect, ovSaturate}},
        {all.withSyntax(syWindow), {rdUp, syWindow, ',', paDirect, ovSaturate}},
        {all.withDecimalSeparator('.'), {rdUp, syC, '.', paDirect, ovSaturate}},
        {all.withPath(paX87), {rdUp, syC, ',', paX87, ovSaturate}},
        {all.withOverflow(ovFormat), {rdUp, syC, ',', paDirect, ovFormat}},
    };
    for (const auto& [options, expected] : cases)
        EXPECT_EQ(fields(options), fields(expected));
    // In a call: rounded once, the tie past 2^53 goes up; the x87 way, down.
    const std::string tie = "9007199254740993.0000001";
    double d = 0;
    FromChars(tie.data(), tie.data() + tie.size(), d, defaults.withPath(paDirect));
    EXPECT_EQ(d, 9007199254740994.0);
}

// Each path's, syntax's and overflow mode's name reads back as its value,
// and its value names it; a name of another case or no name reads as none.
TEST(Options, NamesReadBack) {
    for (const TPathName& row : PathTable) {
        TPath path = row.path == paX87 ? paDirect : paX87;
        EXPECT_TRUE(PathByName(row.name, path) && path == row.path) << row.name;
        EXPECT_STREQ(PathName(row.path), row.name);
    }
    for (const TSyntaxName& row : SyntaxTable) {
        TSyntax syntax = row.syntax == syWindow ? syC : syWindow;
        EXPECT_TRUE(SyntaxByName(row.name, syntax) && syntax == row.syntax) << row.name;
        EXPECT_STREQ(SyntaxName(row.syntax), row.name);
    }
    for (const TOverflowName& row : OverflowTable) {
        TOverflow overflow = row.overflow == ovFormat ? ovSaturate : ovFormat;
        EXPECT_TRUE(OverflowByName(row.name, overflow) && overflow == row.overflow) << row.name;
        EXPECT_STREQ(OverflowName(row.overflow), row.name);
    }
    for (const char* name : {"", "X87", "Direct", "once", "C", "strtod", "Saturate"}) {
        TPath path = paX87;
        TSyntax syntax = syWindow;
        TOverflow overflow = ovFormat;
        EXPECT_FALSE(PathByName(name, path) || SyntaxByName(name, syntax) ||
                     OverflowByName(name, overflow))
            << name;
    }
}

// The value of a 19-digit decimal just below and just above a power of two
// rounds up to it, or keeps it, carrying into the exponent: for every power
// of two of the normal single and double ranges, both signs, every direction,
// rounded once and the x87 way. The texts come from the power's exact
// decimal: its first 19 significant digits (below it, unless that is the
// whole of it), and the same plus one unit in the last digit (above it).
// A 19-digit text lies within 10^-18 of the power, far closer than half an
// ulp of either format, so both ways give the same results: the power to
// nearest, its neighbour toward or away from zero where the text lies on
// that side of it.
TEST(FromChars, RoundsUpToEveryPowerOfTwo) {
    int texts = 0;
    for (const TFloatFormat format : {ffSingle, ffDouble}) {
        const TFormatLayout& layout = FormatLayout(format);
        const int p = layout.precision();
        for (int n = 1 - layout.bias(); n <= layout.bias(); ++n) {
            const std::uint64_t power = static_cast<std::uint64_t>(n + layout.bias()) << (p - 1);
            const std::string exact = ExactDecimal(TPattern(format, power));
            // exact = I.F: the value is 0.D * 10^(|I| - f), D the digits of
            // IF from the first non-zero one, at index f.
            const std::size_t point = std::min(exact.find('.'), exact.size());
            std::string digits = exact.substr(0, point);
            if (point < exact.size())
                digits += exact.substr(point + 1);
            const std::size_t f = digits.find_first_not_of('0');
            digits.erase(0, f);
            digits.erase(digits.find_last_not_of('0') + 1);
            const auto exponent =
                static_cast<std::int64_t>(point) - static_cast<std::int64_t>(f) - 19;
            const bool whole = digits.size() <= 19;
            digits.resize(19, '0');
            const std::uint64_t below = std::stoull(digits);
            for (const bool negative : {false, true}) {
                const std::uint64_t sign = negative ? std::uint64_t{1} << (layout.bits - 1) : 0;
                for (const std::uint64_t d : {below, below + 1}) {
                    const bool above = d != below;
                    // Appended piece by piece: "-" + string trips GCC 12's
                    // false -Wrestrict at -O3.
                    std::string text = negative ? "-" : "";
                    text += std::to_string(d);
                    text += 'e';
                    text += std::to_string(exponent);
                    ++texts;
                    for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
                        const bool away = rounding == (negative ? rdDown : rdUp);
                        std::uint64_t expected = power;
                        if (!whole || above) {
                            if (!above && !away && rounding != rdNearest)
                                expected = power - 1;  // the largest value below the power
                            if (above && away)
                                expected = power + 1;
                        }
                        for (const TPath path : {paX87, paDirect}) {
                            TOptions options;
                            options.rounding = rounding;
                            options.path = path;
                            const TFromCharsResult r =
                                FromChars(text.data(), text.data() + text.size(), format, options);
                            ASSERT_EQ(r.failure, fkNone) << text;
                            ASSERT_EQ(r.pattern, TPattern(format, sign | expected))
                                << text << " " << layout.name << " direction " << rounding
                                << (path == paDirect ? " once" : " the x87 way") << ": "
                                << r.pattern.hex();
                            ASSERT_EQ(quick_lane_check::NativeMismatch(text, options), "") << text;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(texts, 9000);
}

TEST(Convert, CSyntaxReadsWhatStrtodReads) {
    TOptions c;
    c.syntax = syC;
    EXPECT_EQ(Convert("0x1.fffffep127", ffSingle, c).stored.hex(), "0x7F7FFFFF");
    EXPECT_EQ(Convert(" -0x1p-149 ", ffSingle, c).stored.hex(), "0x80000001");
    EXPECT_EQ(Convert("0x1.000001p0", ffSingle, c).stored.hex(), "0x3F800000");  // tie to even
    EXPECT_EQ(Convert("-nan", ffDouble, c).stored.hex(), "0xFFF8000000000000");
    EXPECT_EQ(Convert("inf", ffE4M3, c).stored.hex(), "0x7F");  // no infinity: its NaN
    EXPECT_EQ(Convert("inf", ffExtended, c).stored.hex(), "0x7FFF8000000000000000");
    const TConversion hex = Convert("0x.8p-1", ffDouble, c);
    EXPECT_TRUE(hex.hasDecimal);
    EXPECT_EQ(hex.decimal.digits, "25");
    EXPECT_EQ(hex.decimal.scale, -2);
    EXPECT_FALSE(Convert("nan", ffDouble, c).hasDecimal);
    // The window's syntax reads none of these.
    for (const char* text : {"0x1p0", "inf", "nan"})
        EXPECT_EQ(Convert(text, ffSingle).failure, fkNotANumber) << text;
    EXPECT_EQ(Convert("1x", ffSingle, c).position, 1u);
}

// Conversions in several threads at once, each with its own options, give
// what they give alone: nothing is shared between calls.
TEST(Convert, ThreadsWithTheirOwnOptionsAgree) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
    std::mt19937_64 rng(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        std::string t = std::to_string(rng() % 100000) + "," + std::to_string(rng() % 1000000);
        t += 'e';
        t += std::to_string(static_cast<int>(rng() % 80) - 40);
        if (i % 7 == 0)
            t = std::string(40, '3').insert(0, "1,") + "e-4930";  // the MPFR path
        texts.push_back(t);
    }
    struct Job {
        TFloatFormat format;
        TOptions options;
        std::vector<std::string> expected;
        std::vector<std::string> actual;
    };
    std::vector<Job> jobs;
    for (int j = 0; j < 8; ++j) {
        Job job{FormatTable[static_cast<std::size_t>(j)].format, {}, {}, {}};
        job.options.rounding = static_cast<TRounding>(j % 4);
        job.options.decimalSeparator = ',';
        for (const std::string& t : texts)
            job.expected.push_back(Convert(t, job.format, job.options).stored.hex());
        jobs.push_back(job);
    }
    std::vector<std::thread> threads;
    for (Job& job : jobs) {
        threads.emplace_back([&job, &texts] {
            for (int round = 0; round < 3; ++round) {
                job.actual.clear();
                for (const std::string& t : texts)
                    job.actual.push_back(Convert(t, job.format, job.options).stored.hex());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const Job& job : jobs)
        EXPECT_EQ(job.actual, job.expected) << FormatLayout(job.format).name;
    // The window's global separator is not read by these calls.
    const char saved = DecimalSeparator;
    DecimalSeparator = ',';
    EXPECT_TRUE(Convert("0.5", ffSingle).ok());
    DecimalSeparator = saved;
}

TEST(Explain, ShortestTextsOfEveryFormat) {
    const std::vector<std::pair<TPattern, std::string>> cases = {
        {TPattern(ffSingle, 0x33D6BF95), "1e-7"},
        {TPattern(ffSingle, 0x4B189680), "1e7"},
        {TPattern(ffDouble, 0x3FB999999999999A), "0.1"},
        {TPattern(ffDouble, 0x430C6BF526340000), "1e15"},
        {TPattern(ffHalf, 0x2E66), "0.1"},
        {TPattern(ffHalf, 0x0001), "6e-8"},
        {TPattern(ffBFloat16, 0x3DCD), "0.1"},
        {TPattern(ffE4M3, 0x7E), "450"},
        {TPattern(ffE5M2, 0x01), "2e-5"},
        {TPattern(ffExtended, 0xCCCCCCCCCCCCCCCD, 0x3FFB), "0.1"},
        {TPattern(ffBinary128, 0x999999999999999A, 0x3FFB999999999999), "0.1"},
        {TPattern(ffSingle, 0x7F800000), "inf"},
        {TPattern(ffSingle, 0x80000000), "-0"},
    };
    for (const auto& [pattern, text] : cases) {
        EXPECT_EQ(ShortestDecimal(pattern), text) << pattern.hex();
        if (pattern.isFinite()) {  // and it reads back as the same value
            EXPECT_EQ(Convert(text, pattern.format()).direct, pattern) << text;
        }
    }
}

// Texts next to every border of the quick lane that FromChars into float and
// double has: its scanner (blanks, signs, leading zeros, the separator,
// eight-digit words, 19 and 20 significant digits, exponent digits and the
// window's limit of 500, C's hexadecimal and special words), one rounding
// by a single IEEE operation (digits up to 2^53 and 2^24, powers of ten up
// to 22 and 10), and the truncation. Every text, direction, syntax and path
// must end, fail and round as FromChars into a pattern does.
TEST(FromChars, NativeTypesReadAsPatternsDo) {
    std::vector<std::string> texts = {
        "",
        " ",
        "-",
        "+",
        ".",
        "-.",
        "e5",
        "1e",
        "1e+",
        "1e-x",
        "1ex",
        "1.5.3",
        "1e5.3",
        " 1",
        "  -0",
        "+0.0",
        "-0e-999",
        "0e5000",
        "0e0500",
        "0.0e-0777",
        "0000000000000000000000001",
        "0.000000000000000000001",
        "9007199254740992",
        "9007199254740993",
        "-9007199254740993.0",
        "16777216",
        "16777217",
        "16777217e1",
        "1e22",
        "1e23",
        "9007199254740993e-22",
        "1e-22",
        "3e10",
        "3e11",
        "4.35e-10",
        "0x1p3",
        "0X1.8p1",
        "0x",
        "0xg",
        "inf",
        "-nan(1)",
        "1e499",
        "1e500",
        "1e0499",
        "1e5000",
        "1e00005",
        "2.2250738585072014e-308",
        "4.9e-324",
        "2e-324",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "3.4028235e38",
        "3.4028236e38",
        "1.4e-45",
        "7e-46",
        "12345678",
        "123456789",
        "1234567.8",
        "12345678.9",
        "-65.613616999999977",
        "0.0636837780476",
        "33408",
        "1,5",
        "1,5e3",
        "7 ",
    };
    // 1 to 21 significant digits, the separator at several places, and
    // exponents around each limit.
    const std::string digits = "987654321098765432101";
    for (std::size_t n = 1; n <= digits.size(); ++n) {
        for (const std::size_t point : {std::size_t{0}, std::size_t{1}, n / 2, n}) {
            // Appended: insert trips GCC 12's false -Wrestrict at -O3 too.
            std::string mantissa = digits.substr(0, point);
            mantissa += '.';
            mantissa += digits.substr(point, n - point);
            for (const char* exponent : {"", "e5", "e-5", "e22", "e-22", "e23", "e-23", "e300",
                                         "e-300", "e-330", "e4000"}) {
                std::string text = mantissa;
                text += exponent;
                texts.push_back(text);
                // Appended: "-" + string trips GCC 12's false -Wrestrict at -O3.
                std::string negative = "-";
                negative += text;
                texts.push_back(negative);
            }
        }
    }
    int checked = 0;
    for (const std::string& text : texts) {
        for (const TSyntax syntax : {syWindow, syC}) {
            for (const char separator : {'.', ','}) {
                for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
                    for (const TPath path : {paX87, paDirect}) {
                        TOptions options;
                        options.syntax = syntax;
                        options.decimalSeparator = separator;
                        options.rounding = rounding;
                        options.path = path;
                        ASSERT_EQ(quick_lane_check::ScanMismatch(text, options), "")
                            << '"' << text << "\" syntax " << syntax << " '" << separator << "'";
                        ASSERT_EQ(quick_lane_check::NativeMismatch(text, options), "")
                            << '"' << text << "\" syntax " << syntax << " '" << separator
                            << "' direction " << rounding << " path " << path;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 50000);
}

// Rounding to nearest by one IEEE operation holds only while the hardware
// rounds to nearest: whatever mode a program has set, FromChars gives what
// its options ask for.
TEST(FromChars, IgnoresTheHardwareRoundingMode) {
    struct Restore {
        int mode = std::fegetround();
        ~Restore() { std::fesetround(mode); }
    } restore;
    const std::vector<std::string> texts = {"0.1",  "-0.3",    "1.7",      "123.456",
                                            "1e-5", "3.14159", "16777217", "9007199254740993"};
    int modes = 0;
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        if (std::fesetround(mode) != 0)
            continue;  // this machine cannot set that mode
        ++modes;
        for (const std::string& text : texts) {
            for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
                TOptions options;
                options.rounding = rounding;
                options.path = paDirect;
                double value = 0;
                FromChars(text.data(), text.data() + text.size(), value, options);
                std::fesetround(FE_TONEAREST);  // the reference rounds in its own code
                const TPattern expected = Convert(text, ffDouble, options).direct;
                std::fesetround(mode);
                std::uint64_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                EXPECT_EQ(bits, expected.low())
                    << text << " hardware mode " << mode << ", direction " << rounding;
            }
        }
    }
    std::fesetround(FE_TONEAREST);
    double tenth = 0;
    const std::string tenthText = "0.1";
    FromChars(tenthText.data(), tenthText.data() + tenthText.size(), tenth,
              TOptions{}.withPath(paDirect));
    EXPECT_EQ(tenth, 0.1);
    if (modes == 0)
        GTEST_SKIP() << "only rounding to nearest can be set here";
}

}  // namespace
