// What the window tells about a conversion: hexadecimal, exact decimal, class,
// the straight rounding for comparison, and failure reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitFields.h"
#include "Explain.h"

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
    }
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
        {"1e39", "beyond the largest single, 3.4028234663852886e38"},
    };
    for (const auto& [text, reason] : single) {
        EXPECT_EQ(FailureReason(text, ffSingle), reason) << '"' << text << '"';
    }
    EXPECT_EQ(FailureReason("1e39", ffDouble), "");
    EXPECT_EQ(FailureReason("1e309", ffDouble),
              "beyond the largest double, 1.7976931348623157e308");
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
