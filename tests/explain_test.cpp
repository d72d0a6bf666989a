// What the window tells about a conversion: hexadecimal, exact decimal, class,
// the straight rounding for comparison, and failure reasons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/Explain.h>

using namespace floatformats;

namespace {

TStoredBytes Stored(const std::string& text, TFloatFormat format) {
    return StoreInFormat(StrToFloat(text), format);
}

struct PatternCase {
    std::string text;
    TFloatFormat format;
    std::string hex;
    std::string exact;
    TValueClass valueClass;
};

TEST(Explain, DescribesTheStoredPattern) {
    const std::vector<PatternCase> cases = {
        {"1", ffSingle, "0x3F800000", "1", vcNormal},
        {"-2", ffSingle, "0xC0000000", "-2", vcNormal},
        {"0.1", ffSingle, "0x3DCCCCCD", "0.100000001490116119384765625", vcNormal},
        {"0.1", ffDouble, "0x3FB999999999999A",
         "0.1000000000000000055511151231257827021181583404541015625", vcNormal},
        {"3.4028235e38", ffSingle, "0x7F7FFFFF", "340282346638528859811704183484516925440",
         vcNormal},
        {"1e-45", ffSingle, "0x00000001",
         "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026"
         "194187651577175706828388979108268586060148663818836212158203125",
         vcSubnormal},
        {"0", ffSingle, "0x00000000", "0", vcZero},
        {"1e-46", ffSingle, "0x00000000", "0", vcZero},
        {"-0", ffSingle, "0x80000000", "-0", vcNegativeZero},
        {"-1e-400", ffDouble, "0x8000000000000000", "-0", vcNegativeZero},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TStoredBytes stored = Stored(c.text, c.format);
        EXPECT_EQ(HexPattern(stored), c.hex);
        EXPECT_EQ(ExactDecimal(stored, c.format), c.exact);
        EXPECT_EQ(ClassifyPattern(stored, c.format), c.valueClass);
    }
}

TEST(Explain, WritesTheSmallestSubnormalDoubleInFull) {
    const std::string exact = ExactDecimal(Stored("4.9406564584124654e-324", ffDouble), ffDouble);
    EXPECT_EQ(exact.size(), 1076u);  // "0." and 1074 places
    EXPECT_EQ(exact.substr(0, 332), "0." + std::string(323, '0') + "4940656");
    EXPECT_EQ(exact.substr(exact.size() - 20), "19718265533447265625");
}

struct DirectCase {
    std::string text;
    TFloatFormat format;
    std::string throughExtended;  // empty: EOverflow
    std::string direct;           // empty: EOverflow
};

// Rounding straight to the format differs from the x87 way exactly where the
// extended value lands on a midpoint of the format.
TEST(Explain, StoreDirectlyRoundsOnce) {
    const std::vector<DirectCase> cases = {
        {"0.1", ffSingle, "0x3DCCCCCD", "0x3DCCCCCD"},
        {"16777217", ffSingle, "0x4B800000", "0x4B800000"},
        {"16777217.0000000000001", ffSingle, "0x4B800000", "0x4B800001"},
        {"9007199254740993.0000001", ffDouble, "0x4340000000000000", "0x4340000000000001"},
        {"2.4703282292062327209e-324", ffDouble, "0x0000000000000000", "0x0000000000000001"},
        {"-1e-46", ffSingle, "0x80000000", "0x80000000"},
        {"340282356779733661637539395458142568447", ffSingle, "", "0x7F7FFFFF"},
        {"1e39", ffSingle, "", ""},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.throughExtended.empty()) {
            EXPECT_THROW(Stored(c.text, c.format), EOverflow);
        } else {
            EXPECT_EQ(HexPattern(Stored(c.text, c.format)), c.throughExtended);
        }
        if (c.direct.empty()) {
            EXPECT_THROW(StoreDirectly(c.text, c.format), EOverflow);
        } else {
            EXPECT_EQ(HexPattern(StoreDirectly(c.text, c.format)), c.direct);
        }
        // Where they differ, the extended value is halfway in the format.
        if (c.direct != c.throughExtended) {
            EXPECT_TRUE(IsHalfway(StrToFloat(c.text), c.format));
        }
    }
    EXPECT_TRUE(IsHalfway(StrToFloat("16777217"), ffSingle));  // halfway, yet both agree
    EXPECT_FALSE(IsHalfway(StrToFloat("16777218"), ffSingle));
    EXPECT_FALSE(IsHalfway(StrToFloat("0.1"), ffDouble));
    EXPECT_FALSE(IsHalfway(StrToFloat("0"), ffDouble));
    EXPECT_THROW(StoreDirectly("1x", ffSingle), EConvertError);
}

TEST(Explain, SaysWhyATextFails) {
    const std::vector<std::pair<std::string, std::string>> single = {
        {"1", ""},
        {"", "not a number: the entry is empty"},
        {"   ", "not a number: the entry is empty"},
        {"-", "not a number: it ends before the number is complete"},
        {"1x", "not a number from character 2 on ('x')"},
        {"--1", "not a number from character 2 on ('-')"},
        {"\t12", "not a number from character 1 on (code 9)"},
        {"1 2", "not a number from character 3 on ('2')"},
        {"1e5000", "not a number: the exponent is too large"},
        {"1e4950", "beyond the extended range, about 1.19e4932"},
        {"3.4028236e38",
         "beyond the largest single: rounded to the 80-bit intermediate, it is at least "
         "340282356779733661637539395458142568448, halfway between the largest single, "
         "3.4028235e38, and 2^128"},
    };
    for (const auto& [text, reason] : single) {
        EXPECT_EQ(FailureReason(text, ffSingle), reason) << '"' << text << '"';
    }
    EXPECT_EQ(FailureReason("1e39", ffDouble), "");
    EXPECT_EQ(FailureReason("1e309", ffDouble),
              "beyond the largest double: rounded to the 80-bit intermediate, it is at least "
              "1.797693134862315807937289714053034150799\u2026(265 more digits)\u20267792e308, "
              "halfway between the largest double, 1.7976931348623157e308, and 2^1024");
}

// Overflow starts exactly at the threshold the failure names: the extended
// value one unit below it stores the largest value, the threshold does not.
TEST(Explain, OverflowStartsHalfwayToTheNextPowerOfTwo) {
    for (const TFloatFormat format : {ffSingle, ffDouble}) {
        SCOPED_TRACE(FormatLayout(format).name);
        const int p = FormatLayout(format).precision();
        TExtended threshold;
        threshold.exponent =
            static_cast<std::uint16_t>(TExtended::kBias + FormatLayout(format).bias());
        threshold.significand = ((std::uint64_t{1} << (p + 1)) - 1) << (63 - p);
        EXPECT_EQ(ExactDecimal(threshold), OverflowThreshold(format));
        EXPECT_THROW(StoreInFormat(threshold, format), EOverflow);

        TExtended below = threshold;
        --below.significand;
        const TStoredBytes largest = StoreInFormat(below, format);
        EXPECT_EQ(ShortestDecimal(largest, format), LargestFiniteText(format));
        EXPECT_EQ(ShortestDecimal(NextUp(largest, format), format), "inf");
    }
    EXPECT_EQ(OverflowThreshold(ffSingle), "340282356779733661637539395458142568448");
}

struct ConversionCase {
    std::string text;
    TFloatFormat format;
    std::string intermediateHex;
    std::string error;  // shortened
    std::string ulps;
    std::string nextDown;
    std::string nextUp;
    std::string hexFloat;
};

// The x87 intermediate, the error of the stored value, and its neighbours,
// checked against an exact rational model of the two roundings.
TEST(Explain, TellsTheIntermediateTheErrorAndTheNeighbours) {
    const std::vector<ConversionCase> cases = {
        {"0.1", ffSingle, "0x3FFBCCCCCCCCCCCCCCCD", "-0.000000001490116119384765625", "-0.2",
         "0.099999994", "0.10000001", "0x1.99999ap-4"},
        {"0.1", ffDouble, "0x3FFBCCCCCCCCCCCCCCCD",
         "-0.0000000000000000055511151231257827021181583404541015625", "-0.4",
         "0.09999999999999999", "0.10000000000000002", "0x1.999999999999ap-4"},
        // Double rounding: the intermediate lands on a tie of the format, and
        // the error shows the stored value is more than half a unit away.
        {"9007199254740993.0000001", ffDouble, "0x40348000000000000400", "1.0000001", "0.50000005",
         "9007199254740991", "9007199254740994", "0x1p+53"},
        {"16777217.0000000000001", ffSingle, "0x40178000008000000000", "1.0000000000001",
         "0.50000000000005", "16777215", "16777218", "0x1p+24"},
        {"16777217", ffSingle, "0x40178000008000000000", "1", "0.5", "16777215", "16777218",
         "0x1p+24"},
        {"1e-45", ffSingle, "0x3F69B6B00D69BB55C8D1",
         "-4.012984643248170709237295832899161312802\u2026(60 more digits)\u20263125e-46",
         "-0.2864", "0", "3e-45", "0x0.000002p-126"},
        {"4.9e-324", ffDouble, "0x3BCCFDE4B4FB194FCED9",
         "-4.065645841246544176568792868221372365059\u2026(705 more digits)\u20265625e-326",
         "-0.008229", "0", "1e-323", "0x0.0000000000001p-1022"},
        {"3.4028235e38", ffSingle, "0x407EFFFFFF2A6D7FC1BF", "3361471140188295816515483074560",
         "0.1657", "3.4028233e38", "inf", "0x1.fffffep+127"},
        {"0", ffSingle, "0x00000000000000000000", "0", "0", "-1e-45", "1e-45", "0x0p+0"},
        {"-0", ffDouble, "0x80000000000000000000", "0", "0", "-5e-324", "5e-324", "-0x0p+0"},
        {"-2.5", ffDouble, "0xC000A000000000000000", "0", "0", "-2.5000000000000004",
         "-2.4999999999999996", "-0x1.4p+1"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.text + (c.format == ffSingle ? " single" : " double"));
        const TExtended intermediate = StrToFloat(c.text);
        const TStoredBytes stored = StoreInFormat(intermediate, c.format);
        EXPECT_EQ(ExtendedHexPattern(intermediate), c.intermediateHex);
        EXPECT_EQ(ShortenedDecimal(ErrorDecimal(c.text, stored, c.format)), c.error);
        EXPECT_EQ(ErrorInUlps(c.text, stored, c.format), c.ulps);
        EXPECT_EQ(ShortestDecimal(NextDown(stored, c.format), c.format), c.nextDown);
        EXPECT_EQ(ShortestDecimal(NextUp(stored, c.format), c.format), c.nextUp);
        EXPECT_EQ(HexFloat(stored, c.format), c.hexFloat);
    }
    EXPECT_EQ(ExactDecimal(StrToFloat("0.1")),
              "0.1000000000000000000013552527156068805425093160010874271392822265625");
}

TEST(Explain, ShortensOnlyLongDecimals) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0.1000000000000000055511151231257827021181583404541015625",
         "0.1000000000000000055511151231257827021181583404541015625"},
        {"-0." + std::string(70, '0') + "25", "-2.5e-71"},
        {std::string(65, '9'),
         "9.999999999999999999999999999999999999999\u2026(21 more digits)\u20269999e64"},
        {"1" + std::string(70, '0'), "1e70"},
        {"-0.0000000000000000000000000000000000000000000000000000000000000000", "-0"},
    };
    for (const auto& [positional, shortened] : cases)
        EXPECT_EQ(ShortenedDecimal(positional), shortened) << positional;
    const std::string smallest = ExactDecimal(Stored("4.9e-324", ffDouble), ffDouble);
    EXPECT_EQ(ShortenedDecimal(smallest),
              "4.940656458412465441765687928682213723650\u2026(707 more digits)\u20265625e-324");
}

TEST(Explain, TellsWhatTheFieldsStandFor) {
    struct FieldCase {
        std::string text;
        TFloatFormat format;
        std::string exponent;
        std::string coefficient;
    };
    const std::vector<FieldCase> cases = {
        {"0.1", ffSingle, "E = 123, bias 127: 2^(123-127) = 2^-4",
         "1.M = 1.60000002384185791015625"},
        {"-1", ffDouble, "E = 1023, bias 1023: 2^(1023-1023) = 2^0", "1.M = 1"},
        {"3e-45", ffSingle, "E = 0, bias 127: 2^(1-127) = 2^-126, with no hidden 1 before M",
         "0.M = 0.0000002384185791015625; value = (-1)^S*(0.M)*2^(-126)"},
        {"0", ffDouble, "E = 0, bias 1023: 2^(1-1023) = 2^-1022, with no hidden 1 before M",
         "0.M = 0; value = (-1)^S*(0.M)*2^(-1022)"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TStoredBytes stored = Stored(c.text, c.format);
        EXPECT_EQ(ExponentMeaning(stored, c.format), c.exponent);
        EXPECT_EQ(CoefficientMeaning(stored, c.format), c.coefficient);
    }
}

TEST(Explain, ConversionFailuresCarryTheirCause) {
    try {
        StrToFloat("12,5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.cause(), EConvertError::Cause::NotANumber);
        EXPECT_EQ(e.position(), 2u);
    }
    try {
        StrToFloat("1e4950");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.cause(), EConvertError::Cause::BeyondExtended);
    }
    try {
        DecomposeNumber("1e309", ffDouble);
        FAIL();
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.format(), ffDouble);
    }
}

}  // namespace
