// What the window tells about a conversion: hexadecimal, exact decimal, class,
// the straight rounding for comparison, and failure reasons.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>

using namespace floatformats;

namespace {

TPattern Stored(const std::string& text, TFloatFormat format) {
    return TPattern::FromBytes(format, StoreInFormat(StrToFloat(text), format));
}

struct PatternCase {
    std::string text;
    TFloatFormat format;
    std::string hex;
    std::string exact;
    std::string valueClass;
};

TEST(Explain, DescribesTheStoredPattern) {
    const std::vector<PatternCase> cases = {
        {"1", ffSingle, "0x3F800000", "1", "normal"},
        {"-2", ffSingle, "0xC0000000", "-2", "normal"},
        {"0.1", ffSingle, "0x3DCCCCCD", "0.100000001490116119384765625", "normal"},
        {"0.1", ffDouble, "0x3FB999999999999A",
         "0.1000000000000000055511151231257827021181583404541015625", "normal"},
        {"3.4028235e38", ffSingle, "0x7F7FFFFF", "340282346638528859811704183484516925440",
         "normal"},
        {"1e-45", ffSingle, "0x00000001",
         "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026"
         "194187651577175706828388979108268586060148663818836212158203125",
         "subnormal"},
        {"0", ffSingle, "0x00000000", "0", "zero"},
        {"1e-46", ffSingle, "0x00000000", "0", "zero"},
        {"-0", ffSingle, "0x80000000", "-0", "negative zero"},
        {"-1e-400", ffDouble, "0x8000000000000000", "-0", "negative zero"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TPattern stored = Stored(c.text, c.format);
        EXPECT_EQ(stored.hex(), c.hex);
        EXPECT_EQ(ExactDecimal(stored), c.exact);
        EXPECT_EQ(ValueClassName(stored), c.valueClass);
    }
}

TEST(Explain, WritesTheSmallestSubnormalDoubleInFull) {
    const std::string exact = ExactDecimal(Stored("4.9406564584124654e-324", ffDouble));
    EXPECT_EQ(exact.size(), 1076u);  // "0." and 1074 places
    EXPECT_EQ(exact.substr(0, 332), "0." + std::string(323, '0') + "4940656");
    EXPECT_EQ(exact.substr(exact.size() - 20), "19718265533447265625");
}

struct DirectCase {
    std::string text;
    TFloatFormat format;
    std::string throughExtended;  // empty: overflow
    std::string direct;           // empty: overflow
};

// Rounding straight to the format differs from the x87 way exactly where the
// extended value lands on a midpoint of the format.
TEST(Explain, TheDirectResultRoundsOnce) {
    const std::vector<DirectCase> cases = {
        {"0.1", ffSingle, "0x3DCCCCCD", "0x3DCCCCCD"},
        {"16777217", ffSingle, "0x4B800000", "0x4B800000"},
        {"16777217.0000000000001", ffSingle, "0x4B800000", "0x4B800001"},
        {"9007199254740993.0000001", ffDouble, "0x4340000000000000", "0x4340000000000001"},
        {"2.4703282292062327209e-324", ffDouble, "0x0000000000000000", "0x0000000000000001"},
        {"-1e-46", ffSingle, "0x80000000", "0x80000000"},
        {"340282356779733661637539395458142568447", ffSingle, "", "0x7F7FFFFF"},
        {"1e39", ffSingle, "", ""},
        // binary128 is wider than the intermediate: only the first rounding counts.
        {"0.1", ffBinary128, "0x3FFB999999999999999A000000000000",
         "0x3FFB999999999999999999999999999A"},
        {"65519.99", ffHalf, "0x7BFF", "0x7BFF"},
        {"1e4950", ffBinary128, "", ""},
        // Beyond the extended range, within binary128's.
        {"1.18973149535723176507e4932", ffBinary128, "", "0x7FFEFFFFFFFFFFFFFFFF82E4D898F3CD"},
        // A short text (the quick paths) whose extended value is a midpoint.
        {"1455192997351639761e-29", ffSingle, "0x2D800008", "0x2D800009"},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.text + " " + FormatLayout(c.format).name);
        const TConversion conversion = Convert(c.text, c.format);
        EXPECT_EQ(conversion.ok(), !c.throughExtended.empty());
        if (conversion.ok()) {
            EXPECT_EQ(conversion.stored.hex(), c.throughExtended);
        }
        EXPECT_EQ(conversion.directOverflows, c.direct.empty());
        if (!c.direct.empty()) {
            EXPECT_EQ(conversion.direct.hex(), c.direct);
        }
        EXPECT_EQ(conversion.roundedDifferently(), c.direct != c.throughExtended);
        // FromChars gives either result, by its own paths.
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        const TFromCharsResult twice = FromChars(first, last, c.format);
        EXPECT_EQ(twice.failure, conversion.failure);
        if (conversion.ok()) {
            EXPECT_EQ(twice.pattern, conversion.stored);
        }
        const TOptions once = TOptions{}.withPath(paDirect);
        const TFromCharsResult direct = FromChars(first, last, c.format, once);
        EXPECT_EQ(direct.failure, c.direct.empty() ? fkOverflow : fkNone);
        EXPECT_EQ(direct.pattern, conversion.direct);
        // Convert rounding once stores the direct result, and fails only where
        // that overflows.
        const TConversion roundedOnce = Convert(c.text, c.format, once);
        EXPECT_EQ(roundedOnce.failure, direct.failure);
        EXPECT_EQ(roundedOnce.stored, conversion.direct);
        EXPECT_EQ(roundedOnce.direct, conversion.direct);
        EXPECT_FALSE(roundedOnce.roundedDifferently());
        EXPECT_EQ(FailureReason(roundedOnce).empty(), roundedOnce.ok());
    }
    EXPECT_EQ(Convert("1x", ffSingle).failure, fkNotANumber);
    EXPECT_EQ(Convert("1x", ffSingle, TOptions{}.withPath(paDirect)).failure, fkNotANumber);
    EXPECT_EQ(Convert("1e5000", ffBinary128, TOptions{}.withPath(paDirect)).failure,
              fkExponentTooLarge);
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
        {"1e5000", "the exponent is too large: exponents run from -4999 to 4999"},
        {"1e4950", "beyond the extended range, about 1.19e4932"},
        {"3.4028236e38",
         "beyond the largest single: rounded to the 80-bit intermediate, it is at least "
         "340282356779733661637539395458142568448, halfway between the largest single, "
         "3.4028235e38, and 2^128"},
    };
    for (const auto& [text, reason] : single) {
        EXPECT_EQ(FailureReason(Convert(text, ffSingle)), reason) << '"' << text << '"';
    }
    // A negative value overflows in magnitude, in every direction; rounded
    // once, the text itself passes the limit.
    const std::vector<std::tuple<std::string, TFloatFormat, TRounding, TPath, std::string>>
        overflows = {
            {"-3.4028236e38", ffSingle, rdNearest, paX87,
             "beyond the largest single: rounded to the 80-bit intermediate, it is in magnitude at "
             "least 340282356779733661637539395458142568448, halfway between the largest single, "
             "3.4028235e38, and 2^128"},
            {"-1000", ffE4M3, rdNearest, paX87,
             "beyond the largest E4M3: rounded to the 80-bit intermediate, it is in magnitude "
             "above "
             "464, halfway between the largest E4M3, 448, and 480"},
            {"-1e39", ffSingle, rdDown, paX87,
             "beyond the largest single: rounded down, the 80-bit intermediate is in magnitude "
             "beyond "
             "the largest single, 3.4028235e38"},
            {"-1e39", ffSingle, rdUp, paX87,
             "beyond the largest single: rounded up, the 80-bit intermediate is in magnitude at "
             "least "
             "2^128, the step above the largest single, 3.4028235e38"},
            {"1e39", ffSingle, rdUp, paX87,
             "beyond the largest single: rounded up, the 80-bit intermediate is beyond the largest "
             "single, 3.4028235e38"},
            {"1e4950", ffSingle, rdNearest, paDirect,
             "beyond the largest single: the text is at least "
             "340282356779733661637539395458142568448, halfway between the largest single, "
             "3.4028235e38, and 2^128"},
            {"-1000", ffE4M3, rdNearest, paDirect,
             "beyond the largest E4M3: the text is in magnitude above 464, halfway between the "
             "largest E4M3, 448, and 480"},
            {"1e39", ffSingle, rdTowardZero, paDirect,
             "beyond the largest single: the text is at least 2^128, the step above the largest "
             "single, 3.4028235e38"},
            {"-1e39", ffSingle, rdDown, paDirect,
             "beyond the largest single: the text is in magnitude beyond the largest single, "
             "3.4028235e38"},
        };
    for (const auto& [text, format, rounding, path, reason] : overflows) {
        EXPECT_EQ(FailureReason(Convert(text, format, {rounding, syWindow, '.', path})), reason)
            << '"' << text << "\" path " << path;
    }
    EXPECT_EQ(FailureReason(Convert("1e39", ffDouble)), "");
    EXPECT_EQ(FailureReason(Convert("1e309", ffDouble)),
              "beyond the largest double: rounded to the 80-bit intermediate, it is at least "
              "1.797693134862315807937289714053034150799\u2026(265 more digits)\u20267792e308, "
              "halfway between the largest double, 1.7976931348623157e308, and 2^1024");
}

// Overflow starts exactly at the threshold the failure names: the extended
// value one unit below it stores the largest value, the threshold does not
// (E4M3's largest value has an even significand and takes the tie).
TEST(Explain, OverflowStartsHalfwayToTheNextStep) {
    for (const TFormatLayout& layout : FormatTable) {
        if (layout.precision() >= TExtended::kPrecision)
            continue;  // the extended value itself never overflows these
        SCOPED_TRACE(layout.name);
        const TPattern largest = TPattern::FromBytes(
            layout.format,
            StoreInFormat(StrToFloat(LargestFiniteText(layout.format)), layout.format));
        EXPECT_EQ(ShortestDecimal(largest).size() <= std::string(layout.largestText).size(), true);
        EXPECT_FALSE(NextUp(largest) && NextUp(largest)->isFinite());

        const TExtended threshold = StrToFloat(OverflowThreshold(layout.format));
        EXPECT_EQ(ExactDecimal(ToPattern(threshold)), OverflowThreshold(layout.format));
        TExtended below = threshold;
        --below.significand;
        TExtended above = threshold;
        ++above.significand;
        EXPECT_EQ(TPattern::FromBytes(layout.format, StoreInFormat(below, layout.format)), largest);
        EXPECT_THROW(StoreInFormat(above, layout.format), EOverflow);
        if (layout.largestBelowAllOnes())
            EXPECT_NO_THROW(StoreInFormat(threshold, layout.format));
        else
            EXPECT_THROW(StoreInFormat(threshold, layout.format), EOverflow);
    }
    EXPECT_EQ(OverflowThreshold(ffSingle), "340282356779733661637539395458142568448");
    EXPECT_EQ(OverflowThreshold(ffHalf), "65520");
    EXPECT_EQ(OverflowThreshold(ffE4M3), "464");
    EXPECT_EQ(OverflowThreshold(ffE5M2), "61440");
}

// The table's largest values read back as the largest pattern, and the short
// ones are exact.
TEST(Explain, TheLargestTextsReadBackAsTheLargestValues) {
    const std::vector<std::pair<TFloatFormat, std::string>> largest = {
        {ffSingle, "0x7F7FFFFF"},
        {ffDouble, "0x7FEFFFFFFFFFFFFF"},
        {ffHalf, "0x7BFF"},
        {ffBFloat16, "0x7F7F"},
        {ffExtended, "0x7FFEFFFFFFFFFFFFFFFF"},
        {ffBinary128, "0x7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {ffE5M2, "0x7B"},
        {ffE4M3, "0x7E"},
        {ffE4M3Fnuz, "0x7F"},
        {ffE5M2Fnuz, "0x7F"},
        {ffE2M3, "0x1F"},
        {ffE3M2, "0x1F"},
        {ffE2M1, "0x7"},
        {ffE8M0, "0xFE"},
        {FormatShape(3, 0, enFn), "0x6"},
        {FormatShape(5, 40, enFnuz), "0x1FFFFFFFFFFF"},
        {FormatShape(4, 70, enFn), "0x3FFFFFFFFFFFFFFFFFE"},
    };
    for (const auto& [format, hex] : largest) {
        SCOPED_TRACE(FormatLayout(format).name);
        // binary128's largest value is beyond the extended range, and
        // e4m70fn's rounds up past it in the extended format: only the
        // straight rounding reaches them.
        const TConversion c = Convert(LargestFiniteText(format), format);
        EXPECT_EQ(c.failure, format == ffBinary128                ? fkBeyondExtended
                             : format == FormatShape(4, 70, enFn) ? fkOverflow
                                                                  : fkNone);
        EXPECT_EQ(c.direct.hex(), hex);
        const std::string exact = ExactDecimal(c.direct);
        if (exact.size() <= 17) {
            EXPECT_EQ(exact, LargestFiniteText(format));
        }
    }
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
        const TConversion conversion = Convert(c.text, c.format);
        const TPattern& stored = conversion.stored;
        EXPECT_EQ(ToPattern(conversion.intermediate).hex(), c.intermediateHex);
        EXPECT_EQ(ShortenedDecimal(ErrorDecimal(conversion.decimal, stored).value_or("none")),
                  c.error);
        EXPECT_EQ(ErrorInUlps(conversion.decimal, stored), c.ulps);
        EXPECT_EQ(ShortestDecimal(*NextDown(stored)), c.nextDown);
        EXPECT_EQ(ShortestDecimal(*NextUp(stored)), c.nextUp);
        EXPECT_EQ(HexFloat(stored), c.hexFloat);
    }
    EXPECT_EQ(ExactDecimal(ToPattern(StrToFloat("0.1"))),
              "0.1000000000000000000013552527156068805425093160010874271392822265625");
}

// An extended unnormal whose coefficient is all zeros has the value zero, as
// a zero of its sign does: the same shortest decimal and neighbours.
// The error of a value that is not finite does not apply: none, and no
// exception.
TEST(Explain, AValueThatIsNotFiniteHasNoError) {
    TDecimal one;
    one.digits = "1";
    for (const TPattern& pattern :
         {TPattern(ffSingle, 0x7F800000), TPattern(ffDouble, 0xFFF8000000000000),
          TPattern(ffE8M0, 0xFF), TPattern(ffExtended, 0, 0x7FFF),
          TPattern(ffExtended, 0x4000000000000000, 0xFFFF)}) {
        SCOPED_TRACE(pattern.hex());
        EXPECT_EQ(ErrorDecimal(one, pattern), std::nullopt);
        EXPECT_EQ(ErrorInUlps(one, pattern), std::nullopt);
    }
}

TEST(Explain, AnUnnormalOfValueZeroIsExplainedAsAZero) {
    const TPattern smallest(ffExtended, 1, 0);
    for (const bool negative : {false, true}) {
        const std::uint64_t sign = negative ? 0x8000 : 0;
        for (const std::uint64_t exponent : {0x0001U, 0x3FFFU, 0x7FFEU}) {
            const TPattern unnormal(ffExtended, 0, sign | exponent);
            SCOPED_TRACE(unnormal.hex());
            ASSERT_EQ(unnormal.valueClass(), vcUnnormal);
            EXPECT_EQ(ExactDecimal(unnormal), negative ? "-0" : "0");
            EXPECT_EQ(ShortestDecimal(unnormal), negative ? "-0" : "0");
            EXPECT_EQ(NextUp(unnormal), smallest);
            EXPECT_EQ(NextDown(unnormal), TPattern(ffExtended, 1, 0x8000));
        }
    }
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
    // 60 significant digits are all written; 61 leave 17 out.
    const std::string sixty = "1." + std::string(58, '0') + "1";
    const std::string sixtyOne = "1." + std::string(59, '0') + "1";
    EXPECT_EQ(ShortenedDecimal(sixty + "00000"), sixty + "e0");
    EXPECT_EQ(ShortenedDecimal(sixtyOne + "0000"),
              "1." + std::string(39, '0') + "\u2026(17 more digits)\u20260001e0");
    const std::string smallest = ExactDecimal(Stored("4.9e-324", ffDouble));
    EXPECT_EQ(ShortenedDecimal(smallest, "_"),
              "4.940656458412465441765687928682213723650\u2026(707_more_digits)\u20265625e-324");
    EXPECT_EQ(ShortenedDecimal(smallest),
              "4.940656458412465441765687928682213723650\u2026(707 more digits)\u20265625e-324");
}

TEST(Explain, TellsWhatTheFieldsStandFor) {
    struct FieldCase {
        std::string text;
        TFloatFormat format;
        std::string exponent;
        TCoefficientMeaning coefficient;
    };
    const std::vector<FieldCase> cases = {
        {"0.1",
         ffSingle,
         "E = 123, bias 127: 2^(123-127) = 2^-4",
         {"1.M = 1.60000002384185791015625", std::nullopt}},
        {"-1", ffDouble, "E = 1023, bias 1023: 2^(1023-1023) = 2^0", {"1.M = 1", std::nullopt}},
        {"3e-45",
         ffSingle,
         "E = 0, bias 127: 2^(1-127) = 2^-126, with no hidden 1 before M",
         {"0.M = 0.0000002384185791015625", "value = (-1)^S*(0.M)*2^(-126)"}},
        {"0",
         ffDouble,
         "E = 0, bias 1023: 2^(1-1023) = 2^-1022, with no hidden 1 before M",
         {"0.M = 0", "value = (-1)^S*(0.M)*2^(-1022)"}},
        {"1.5",
         ffExtended,
         "E = 16383, bias 16383: 2^(16383-16383) = 2^0",
         {"J.M = 1.5", std::nullopt}},
        {"0.75", ffE4M3, "E = 6, bias 7: 2^(6-7) = 2^-1", {"1.M = 1.5", std::nullopt}},
        {"1e39", ffSingle, "E = 255, all ones: an infinity", {"M = 0: an infinity", std::nullopt}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TPattern stored = Convert(c.text, c.format).stored;
        EXPECT_EQ(ExponentMeaning(stored), c.exponent);
        EXPECT_EQ(CoefficientMeaning(stored), c.coefficient);
    }
}

// Whether a < b, for finite extended patterns the x87 writes: magnitudes
// order as their exponent and significand do.
bool Below(const TPattern& a, const TPattern& b) {
    const auto magnitude = [](const TPattern& p) { return std::pair(p.biasedExponent(), p.low()); };
    if (a.negative() != b.negative())
        return a.negative();
    return a.negative() ? magnitude(b) < magnitude(a) : magnitude(a) < magnitude(b);
}

struct InvalidExtendedCase {
    std::uint64_t significand;
    std::uint64_t signAndExponent;
    std::string valueClass;
    std::string value;      // shortened
    std::string canonical;  // "": none
    std::string shortest;
    std::string down;  // "": none
    std::string up;
};

// Extended patterns the x87 never writes: an unnormal or a pseudo-denormal
// is explained by its value (the canonical pattern's neighbours and shortest
// text), a pseudo-infinity or a pseudo-NaN has no value to explain.
TEST(Explain, ExtendedPatternsTheX87NeverWrites) {
    const std::vector<InvalidExtendedCase> cases = {
        // Unnormals whose fields give zero, of either sign.
        {0, 0x3FFF, "unnormal (invalid)", "0", "0x00000000000000000000", "0",
         "0x80000000000000000001", "0x00000000000000000001"},
        {0, 0xBFFF, "unnormal (invalid)", "-0", "0x80000000000000000000", "-0",
         "0x80000000000000000001", "0x00000000000000000001"},
        {0, 0x0001, "unnormal (invalid)", "0", "0x00000000000000000000", "0",
         "0x80000000000000000001", "0x00000000000000000001"},
        // Normal values: the fields give 0.5 and 2^-63.
        {0x4000000000000000, 0x3FFF, "unnormal (invalid)", "0.5", "0x3FFE8000000000000000", "0.5",
         "0x3FFDFFFFFFFFFFFFFFFF", "0x3FFE8000000000000001"},
        {1, 0x3FFF, "unnormal (invalid)", "1.08420217248550443400745280086994171142578125e-19",
         "0x3FC08000000000000000", "1.084202172485504434e-19", "0x3FBFFFFFFFFFFFFFFFFF",
         "0x3FC08000000000000001"},
        {0x4000000000000001, 0xC000, "unnormal (invalid)",
         "-1.000000000000000000216840434497100886801\u2026(19 more digits)\u20265625e0",
         "0xBFFF8000000000000002", "-1.0000000000000000002", "0xBFFF8000000000000003",
         "0xBFFF8000000000000001"},
        // The largest unnormal, below the top binade.
        {0x7FFFFFFFFFFFFFFF, 0x7FFE, "unnormal (invalid)",
         "5.948657476786158824783841897169666397873\u2026(4888 more digits)\u20266832e4931",
         "0x7FFDFFFFFFFFFFFFFFFE", "5.9486574767861588248e4931", "0x7FFDFFFFFFFFFFFFFFFD",
         "0x7FFDFFFFFFFFFFFFFFFF"},
        // With E = 1 the value is below the normal range: a subnormal.
        {0x4000000000000000, 0x0001, "unnormal (invalid)",
         "1.681051571556046753131338908660876301299\u2026(11408 more digits)\u20268125e-4932",
         "0x00004000000000000000", "1.681051571556046753e-4932", "0x00003FFFFFFFFFFFFFFF",
         "0x00004000000000000001"},
        // Pseudo-denormals equal normals with E = 1.
        {0x8000000000000001, 0x0000, "pseudo-denormal",
         "3.362103143112093506627197770510000062850\u2026(11470 more digits)\u20263125e-4932",
         "0x00018000000000000001", "3.3621031431120935066e-4932", "0x00018000000000000000",
         "0x00018000000000000002"},
        {0x8000000000000000, 0x8000, "pseudo-denormal",
         "-3.362103143112093506262677817321752602598\u2026(11407 more digits)\u20265625e-4932",
         "0x80018000000000000000", "-3.3621031431120935063e-4932", "0x80018000000000000001",
         "0x80007FFFFFFFFFFFFFFF"},
        // No value.
        {0, 0x7FFF, "pseudo-infinity (invalid)", "nan", "", "", "", ""},
        {0, 0xFFFF, "pseudo-infinity (invalid)", "nan", "", "", "", ""},
        {0x4000000000000000, 0x7FFF, "pseudo-NaN (invalid)", "nan", "", "", "", ""},
        {1, 0xFFFF, "pseudo-NaN (invalid)", "nan", "", "", "", ""},
    };
    const TDecimal tenths = Convert("0.6", ffExtended).decimal;
    for (const InvalidExtendedCase& c : cases) {
        const TPattern pattern(ffExtended, c.significand, c.signAndExponent);
        SCOPED_TRACE(pattern.hex());
        EXPECT_EQ(ValueClassName(pattern), c.valueClass);
        EXPECT_EQ(ShortenedDecimal(ExactDecimal(pattern)), c.value);
        const std::optional<TPattern> canonical = CanonicalPattern(pattern);
        const std::optional<TPattern> down = NextDown(pattern);
        const std::optional<TPattern> up = NextUp(pattern);
        EXPECT_EQ(canonical ? canonical->hex() : "", c.canonical);
        EXPECT_EQ(ShortestDecimal(pattern), c.shortest);
        EXPECT_EQ(down ? down->hex() : "", c.down);
        EXPECT_EQ(up ? up->hex() : "", c.up);
        if (!canonical) {
            EXPECT_EQ(HexFloat(pattern), "");
            continue;
        }
        // The canonical pattern has the same value, and is one the x87 writes.
        EXPECT_EQ(ExactDecimal(*canonical), ExactDecimal(pattern));
        EXPECT_EQ(CanonicalPattern(*canonical), canonical);
        EXPECT_EQ(ToPattern(ToExtended(*canonical)), canonical);
        // The shortest text reads back as that value, between the neighbours.
        EXPECT_EQ(Convert(c.shortest, ffExtended).stored, canonical);
        ASSERT_TRUE(down && up);
        EXPECT_TRUE(Below(*down, *canonical) && Below(*canonical, *up));
        if (canonical->valueClass() != vcZero) {  // a zero's neighbours step to the other sign
            EXPECT_EQ(NextUp(*down), canonical);
            EXPECT_EQ(NextDown(*up), canonical);
        }
        // Errors count in units of the canonical pattern's last place.
        EXPECT_EQ(ErrorInUlps(tenths, pattern), ErrorInUlps(tenths, *canonical));
    }
    // Valid patterns are their own canonical pattern.
    for (const TPattern& valid :
         {TPattern(ffExtended, 0x8000000000000000, 0x3FFF), TPattern(ffExtended, 1, 0),
          TPattern(ffSingle, 0x7FC00001), TPattern(ffExtended, 0xA000000000000000, 0xFFFF)}) {
        EXPECT_EQ(CanonicalPattern(valid), valid) << valid.hex();
    }
}

struct ShortestCase {
    std::string text;
    TFloatFormat format;
    std::string shortest;
};

// The value nearest each text has that shortest text, which reads back as
// it; with `exact`, the text is the value itself.
void ExpectShortest(const std::vector<ShortestCase>& cases, bool exact) {
    for (const ShortestCase& c : cases) {
        SCOPED_TRACE(c.text + " " + FormatLayout(c.format).name);
        const TPattern value = Convert(c.text, c.format).direct;
        if (exact) {
            ASSERT_EQ(ExactDecimal(value), c.text);
        }
        EXPECT_EQ(ShortestDecimal(value), c.shortest);
        EXPECT_EQ(Convert(c.shortest, c.format).direct, value);
    }
}

// Positional as long as that is no longer than the scientific form of
// std::to_chars, whose exponent has a sign and two digits at least: rows on
// both sides of each border, large and small, with one and three digits.
TEST(Explain, ShortestIsPositionalUntilScientificIsShorter) {
    ExpectShortest(
        {
            {"10000", ffSingle, "10000"},
            {"100000", ffSingle, "1e5"},
            {"-10000", ffSingle, "-10000"},
            {"0.001", ffDouble, "0.001"},
            {"0.0001", ffDouble, "1e-4"},
            {"-0.0001", ffDouble, "-1e-4"},
            {"12300000", ffSingle, "12300000"},
            {"123000000", ffSingle, "1.23e8"},
            {"0.000123", ffDouble, "0.000123"},
            {"0.0000123", ffDouble, "1.23e-5"},
            // The formats searched for their shortest text lay it out alike.
            {"10000", ffExtended, "10000"},
            {"100000", ffExtended, "1e5"},
            {"0.001", ffBinary128, "0.001"},
            {"0.0001", ffBinary128, "1e-4"},
        },
        false);
}

// Of the shortest digits that read back, the nearest; on an exact tie (the
// first digit left out a 5, and nothing after it) the even last digit, in
// every format. Rows on both sides of the tie: a 5 with more digits after
// it rounds up, a smaller first digit down.
TEST(Explain, ShortestBreaksAnExactTieToTheEvenDigit) {
    ExpectShortest(
        {
            {"1.25", ffE5M2, "1.2"},
            {"1.75", ffE5M2, "1.8"},
            {"-1.75", ffE5M2, "-1.8"},
            {"0.75", ffE5M2, "0.8"},
            {"2.25", ffE4M3, "2.2"},
            {"2.75", ffE4M3, "2.8"},
            {"24576", ffE5M2, "25000"},  // 24 and a 576 dropped: nearer 25
            {"0.625", ffE5M2, "0.6"},
            {"0.875", ffE5M2, "0.9"},
            {"1.5", ffE5M2, "1.5"},
            // {fmt}'s shortest digits of float and double follow the same rule.
            {"2097152.25", ffSingle, "2097152.2"},
            {"2097152.75", ffSingle, "2097152.8"},
        },
        true);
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
