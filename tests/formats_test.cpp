// The formats given by their shape, and the OCP microscaling formats: their
// published example values, overflow, and the names that give them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>

using namespace floatformats;

namespace {

struct PublishedValue {
    TFloatFormat format;
    std::uint64_t pattern;
    const char* value;
    const char* valueClass;
};

// The examples the OCP Microscaling Formats (MX) v1.0 tables give for each
// element format and the scale (max and min normal, max and min subnormal,
// zeros), and the extremes of the FNUZ formats; the negative values are the
// same patterns with the sign bit.
const std::vector<PublishedValue> kPublished = {
    {ffE2M3, 0x1F, "7.5", "normal"},                                      // S.11.111 = 2^2 * 1.875
    {ffE2M3, 0x08, "1", "normal"},                                        // S.01.000 = 2^0 * 1.0
    {ffE2M3, 0x07, "0.875", "subnormal"},                                 // S.00.111 = 2^0 * 0.875
    {ffE2M3, 0x01, "0.125", "subnormal"},                                 // S.00.001 = 2^0 * 0.125
    {ffE2M3, 0x00, "0", "zero"},                                          //
    {ffE2M3, 0x3F, "-7.5", "normal"},                                     //
    {ffE2M3, 0x20, "-0", "negative zero"},                                //
    {ffE3M2, 0x1F, "28", "normal"},                                       // S.111.11 = 2^4 * 1.75
    {ffE3M2, 0x04, "0.25", "normal"},                                     // S.001.00 = 2^-2 * 1.0
    {ffE3M2, 0x03, "0.1875", "subnormal"},                                // S.000.11 = 2^-2 * 0.75
    {ffE3M2, 0x01, "0.0625", "subnormal"},                                // S.000.01 = 2^-2 * 0.25
    {ffE3M2, 0x3F, "-28", "normal"},                                      //
    {ffE2M1, 0x7, "6", "normal"},                                         // S.11.1 = 2^2 * 1.5
    {ffE2M1, 0x2, "1", "normal"},                                         // S.01.0 = 2^0 * 1.0
    {ffE2M1, 0x1, "0.5", "subnormal"},                                    // S.00.1 = 2^0 * 0.5
    {ffE2M1, 0x0, "0", "zero"},                                           //
    {ffE2M1, 0xF, "-6", "normal"},                                        //
    {ffE2M1, 0x8, "-0", "negative zero"},                                 //
    {ffE8M0, 0xFE, "170141183460469231731687303715884105728", "normal"},  // 2^127
    {ffE8M0, 0x7F, "1", "normal"},                                        // 2^0
    {ffE8M0, 0x00,
     "0.0000000000000000000000000000000000000058774717541114375398436826861112283890933277838604"
     "376075437585313920862972736358642578125",
     "normal"},  // 2^-127: no zero
    {ffE4M3Fnuz, 0x7F, "240", "normal"},
    {ffE4M3Fnuz, 0x01, "0.0009765625", "subnormal"},  // 2^-10
    {ffE4M3Fnuz, 0xFF, "-240", "normal"},
    {ffE5M2Fnuz, 0x7F, "57344", "normal"},
    {ffE5M2Fnuz, 0x01, "0.00000762939453125", "subnormal"},  // 2^-17
};

TEST(PublishedValues, DecodeAndReadBack) {
    for (const PublishedValue& row : kPublished) {
        const TPattern pattern(row.format, row.pattern);
        SCOPED_TRACE(std::string(pattern.layout().name) + " " + pattern.hex());
        EXPECT_EQ(ExactDecimal(pattern), row.value);
        EXPECT_EQ(ValueClassName(pattern), row.valueClass);
        for (const TPath path : {paX87, paDirect}) {
            const TConversion c = Convert(row.value, row.format, TOptions{}.withPath(path));
            EXPECT_TRUE(c.ok());
            EXPECT_EQ(c.stored, pattern);
        }
    }
}

// No pattern for what the format lacks: the NaNs and, for the FNUZ formats,
// negative zero; E8M0's NaN.
TEST(PublishedValues, SpecialPatterns) {
    EXPECT_EQ(ValueClassName(TPattern(ffE4M3Fnuz, 0x80)), "NaN");
    EXPECT_EQ(ValueClassName(TPattern(ffE5M2Fnuz, 0x80)), "NaN");
    EXPECT_EQ(ValueClassName(TPattern(ffE8M0, 0xFF)), "NaN");
    EXPECT_EQ(Convert("-0", ffE4M3Fnuz).stored.hex(), "0x00");
    EXPECT_EQ(Convert("-1e-30", ffE5M2Fnuz).stored.hex(), "0x00");  // underflow: no -0
    for (std::uint64_t p = 0; p < 64; ++p)  // every E2M3 and E3M2 pattern is a number
        EXPECT_TRUE(TPattern(ffE2M3, p).isFinite() && TPattern(ffE3M2, p).isFinite());
}

struct OverflowRow {
    TFloatFormat format;
    const char* text;
    TRounding rounding;
    TFailure failure;
    const char* stored;
};

// Overflow: the microscaling element formats saturate to their largest value
// of the sign, in every direction, as the OCP conversion clamps; an infinity
// does too. E8M0 gives its NaN beyond 2^127 (toward zero its largest value),
// for zeros and for negative values, and 2^-127 below that value.
const std::vector<OverflowRow> kOverflow = {
    {ffE2M1, "7", rdNearest, fkOverflow, "0x7"},
    {ffE2M1, "-7", rdNearest, fkOverflow, "0xF"},
    {ffE2M1, "6.9", rdNearest, fkNone, "0x7"},  // below the border, 7
    {ffE2M1, "6.1", rdUp, fkOverflow, "0x7"},
    {ffE2M1, "-1e300", rdDown, fkOverflow, "0xF"},
    {ffE2M3, "7.75", rdNearest, fkOverflow, "0x1F"},
    {ffE2M3, "7.7", rdNearest, fkNone, "0x1F"},
    {ffE3M2, "30", rdNearest, fkOverflow, "0x1F"},
    {ffE3M2, "-29.9", rdNearest, fkNone, "0x3F"},
    {ffE3M2, "1e4950", rdNearest, fkBeyondExtended, "0x1F"},
    {ffE8M0, "1e39", rdNearest, fkOverflow, "0xFF"},
    {ffE8M0, "1e39", rdTowardZero, fkOverflow, "0xFE"},
    {ffE8M0, "0", rdNearest, fkNone, "0xFF"},
    {ffE8M0, "-1", rdNearest, fkNone, "0xFF"},
    {ffE8M0, "1e-45", rdDown, fkNone, "0x00"},
    {ffE8M0, "3", rdNearest, fkNone, "0x81"},  // the tie of 2 and 4 goes to 4
    {ffE8M0, "3", rdTowardZero, fkNone, "0x80"},
    {ffE4M3Fnuz, "1000", rdNearest, fkOverflow, "0x80"},
    {ffE4M3Fnuz, "-1000", rdUp, fkOverflow, "0xFF"},
};

TEST(Overflow, SaturatesOrGivesTheNaN) {
    for (const OverflowRow& row : kOverflow) {
        SCOPED_TRACE(std::string(FormatLayout(row.format).name) + " " + row.text + " " +
                     RoundingName(row.rounding).name);
        const TConversion c = Convert(row.text, row.format, TOptions{}.withRounding(row.rounding));
        EXPECT_EQ(c.failure, row.failure);
        EXPECT_EQ(c.stored.hex(), row.stored);
    }
    // The x87's own infinities and NaNs, read with C's syntax.
    const TOptions c = TOptions{}.withSyntax(syC);
    EXPECT_EQ(Convert("inf", ffE2M1, c).stored.hex(), "0x7");
    EXPECT_EQ(Convert("-inf", ffE3M2, c).stored.hex(), "0x3F");
    EXPECT_EQ(Convert("nan", ffE2M3, c).stored.hex(), "0x00");  // no NaN: a zero
    EXPECT_EQ(Convert("-inf", ffE8M0, c).stored.hex(), "0xFF");
    EXPECT_EQ(Convert("inf", ffE5M2Fnuz, c).stored.hex(), "0x80");
    EXPECT_EQ(FailureReason(Convert("-1000", ffE4M3Fnuz)),
              "beyond the largest E4M3FNUZ: rounded to the 80-bit intermediate, it is in "
              "magnitude at least 248, halfway between the largest E4M3FNUZ, 240, and 2^8");
    EXPECT_EQ(FailureReason(Convert("30", ffE3M2)),
              "beyond the largest E3M2: rounded to the 80-bit intermediate, it is at least 30, "
              "halfway between the largest E3M2, 28, and 2^5");
}

// The explanation of formats without sign, zero or infinities.
TEST(Explain, FormatsOfEveryEncoding) {
    EXPECT_EQ(ExponentMeaning(TPattern(ffE8M0, 0x00)), "E = 0, bias 127: 2^(0-127) = 2^-127");
    EXPECT_EQ(ExponentMeaning(TPattern(ffE4M3Fnuz, 0x80)),
              "E = 0 with the sign bit alone: not a number");
    EXPECT_EQ(ExponentMeaning(TPattern(ffE3M2, 0x1F)), "E = 7, bias 3: 2^(7-3) = 2^4");
    EXPECT_EQ(CoefficientMeaning(TPattern(ffE8M0, 0x7F)), (TCoefficientMeaning{"1.M = 1", {}}));
    EXPECT_EQ(CoefficientMeaning(TPattern(ffE2M1, 0x1)),
              (TCoefficientMeaning{"0.M = 0.5", "value = (-1)^S*(0.M)*2^(0)"}));
    EXPECT_EQ(HexFloat(TPattern(ffE8M0, 0x00)), "0x1p-127");
    EXPECT_EQ(ShortestDecimal(TPattern(ffE3M2, 0x1F)), "28");  // not 3e1, which overflows
    EXPECT_EQ(ShortestDecimal(TPattern(ffE8M0, 0x00)), "6e-39");
    EXPECT_EQ(NextUp(TPattern(ffE2M1, 0x7)), std::nullopt);  // no infinity above 6
    EXPECT_EQ(NextDown(TPattern(ffE8M0, 0x00)), std::nullopt);
    EXPECT_EQ(NextDown(TPattern(ffE8M0, 0x01)), TPattern(ffE8M0, 0x00));
    EXPECT_EQ(NextDown(TPattern(ffE4M3Fnuz, 0x00)), TPattern(ffE4M3Fnuz, 0x81));
}

// Every finite pattern of the small formats and of shapes of every encoding:
// its shortest decimal reads back as it, and its neighbours step back to it.
TEST(Explain, ShortestAndNeighboursOfEveryPattern) {
    const std::vector<TFloatFormat> formats = {ffE2M1,
                                               ffE2M3,
                                               ffE3M2,
                                               ffE4M3,
                                               ffE5M2,
                                               ffE4M3Fnuz,
                                               ffE5M2Fnuz,
                                               ffE8M0,
                                               FormatShape(2, 0, enFn),
                                               FormatShape(3, 1),
                                               FormatShape(4, 2, enFnuz),
                                               TFloatFormat{6, 0, false, enFn, 20, true}};
    for (const TFloatFormat& format : formats) {
        const TFormatLayout& layout = FormatLayout(format);
        SCOPED_TRACE(layout.name);
        for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << layout.bits); ++bits) {
            const TPattern p(format, bits);
            if (!p.isFinite())
                continue;
            SCOPED_TRACE(p.hex());
            const TConversion back =
                Convert(ShortestDecimal(p), format, TOptions{}.withPath(paDirect));
            EXPECT_EQ(back.stored, p);
            EXPECT_TRUE(back.ok());
            // From -0, a step up and back down gives +0.
            const TPattern start = p.valueClass() == vcZero ? TPattern(format) : p;
            const std::optional<TPattern> up = NextUp(p);
            if (up && up->isFinite()) {
                EXPECT_EQ(NextDown(*up), start);
            }
        }
    }
}

// Names: the table's in any case, and shapes, which are the table's formats
// where they have the same shape.
TEST(FormatByName, NamesAndShapes) {
    struct Name {
        const char* name;
        std::optional<TFloatFormat> format;
        const char* canonical;
    };
    const std::vector<Name> names = {
        {"e2m1", ffE2M1, "E2M1"},
        {"E4M3fnuz", ffE4M3Fnuz, "E4M3FNUZ"},
        {"e5m10", ffHalf, "half"},
        {"e8m23", ffSingle, "single"},
        {"e4m3fn", ffE4M3, "E4M3"},
        {"e5m2fnuz", ffE5M2Fnuz, "E5M2FNUZ"},
        {"e2m3fs", ffE2M3, "E2M3"},
        {"e8m0fnu", ffE8M0, "E8M0"},
        {"e4m3b7", FormatShape(4, 3), "e4m3b7"},
        {"e3m4", FormatShape(3, 4), "e3m4"},
        {"e5m0fn", FormatShape(5, 0, enFn), "e5m0fn"},
        {"e5m2fnuzb15", TFloatFormat{5, 2, false, enFnuz, 15, false}, "e5m2fnuzb15"},
        {"e15m112", ffBinary128, "binary128"},
        {"e1m3", std::nullopt, ""},
        {"e16m3", std::nullopt, ""},
        {"e5m113", std::nullopt, ""},
        {"e5m0", std::nullopt, ""},  // IEEE's encoding needs a fraction bit for its NaN
        {"e15m113", std::nullopt, ""},
        {"e4m3fnuzu", std::nullopt, ""},
        {"e2m3fsu", std::nullopt, ""},
        {"e4m3b16", std::nullopt, ""},       // a bias beyond the exponent field
        {"e15m20b16382", std::nullopt, ""},  // beyond binary128's range
        {"e15m112fnuz", std::nullopt, ""},   // the bias one more: below its range
        {"e15m111fnuz", TFloatFormat{15, 111, false, enFnuz, 16384, false}, "e15m111fnuz"},
        {"e4m3x", std::nullopt, ""},
        {"e4", std::nullopt, ""},
        {"quarter", std::nullopt, ""},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        TFloatFormat format;
        ASSERT_EQ(FormatByName(n.name, format), n.format.has_value());
        if (n.format) {
            EXPECT_EQ(format, *n.format);
            EXPECT_EQ(std::string(FormatLayout(format).name), n.canonical);
            TFloatFormat again;  // the name it has reads back as the format
            EXPECT_TRUE(FormatByName(FormatLayout(format).name, again) && again == format);
        }
    }
    EXPECT_THROW(FormatLayout(TFloatFormat{5, 0, false, enIeee, 15, false}), std::invalid_argument);
}

// A shape's layout, as the table has them for its rows: a value of its own,
// its name held in it.
TEST(FormatLayout, ShapesHaveTheirLayout) {
    const TFormatLayout layout = FormatLayout(FormatShape(6, 9, enFnuz));
    EXPECT_EQ(std::string(layout.name), "e6m9fnuz");
    EXPECT_EQ(layout.bits, 16u);
    EXPECT_EQ(layout.bytes, 2u);
    EXPECT_EQ(layout.bias(), 32);
    EXPECT_EQ(layout.largestText, nullptr);
    EXPECT_EQ(LargestFiniteText(FormatShape(6, 9, enFnuz)), "4290772992");
    const TPattern pattern(FormatShape(15, 111, enFnuz), 1);
    EXPECT_EQ(std::string(pattern.layout().name), "e15m111fnuz");
    EXPECT_EQ(std::string(FormatLayout(TFloatFormat{15, 62, false, enFn, 16400, true}).name),
              "e15m62fnub16400");
}

}  // namespace
