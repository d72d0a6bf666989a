// Engine behaviour, table-driven: number syntax, rounding (including the double
// rounding through the extended format), ranges, and the field split.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <string>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>

using namespace floatformats;

namespace {

// The bit string as upper-case hexadecimal, for compact expectations.
std::string Hex(const std::string& bin) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < bin.size(); i += 4) {
        hex += kDigits[std::stoi(bin.substr(i, 4), nullptr, 2)];
    }
    return hex;
}

std::string Describe(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        }
    }
    return out + "\"";
}

struct ConversionCase {
    std::string text;
    TFloatFormat format;
    std::string hex;  // expected pattern; empty when a failure is expected
};

// ---------------------------------------------------------------------------
// Accepted texts and the pattern they store.

TEST(DecomposeNumber, StoresTheExpectedPattern) {
    const std::vector<ConversionCase> cases = {
        // Plain values of both formats.
        {"1", ffSingle, "3F800000"},
        {"-2", ffSingle, "C0000000"},
        {"0.1", ffSingle, "3DCCCCCD"},
        {"0.1", ffDouble, "3FB999999999999A"},
        {"100", ffSingle, "42C80000"},
        {"1", ffDouble, "3FF0000000000000"},
        {"1e39", ffDouble, "48078287F49C4A1D"},
        // Syntax: blanks, signs, separator, exponent mark.
        {".", ffSingle, "00000000"},
        {"-.", ffSingle, "80000000"},
        {"-0", ffSingle, "80000000"},
        {"+0", ffDouble, "0000000000000000"},
        {"5.", ffSingle, "40A00000"},
        {".5", ffSingle, "3F000000"},
        {" 12 ", ffSingle, "41400000"},
        {"   +12", ffSingle, "41400000"},
        {"1e", ffSingle, "3F800000"},
        {"1e-", ffSingle, "3F800000"},
        {"1E+2", ffSingle, "42C80000"},
        {"2e-1", ffSingle, "3E4CCCCD"},
        {"2.5e3", ffSingle, "451C4000"},
        {"00012.500e0001", ffSingle, "42FA0000"},
        {"1e0000000000000000000000000000000000000001", ffSingle, "41200000"},
        // A zero is zero whatever its exponent.
        {"0e4999", ffSingle, "00000000"},
        {"-0.000e-4999", ffDouble, "8000000000000000"},
        // Largest finite values.
        {"3.4028235e38", ffSingle, "7F7FFFFF"},
        {"1.7976931348623158e308", ffDouble, "7FEFFFFFFFFFFFFF"},
        // Subnormals and underflow to zero, sign kept.
        {"1e-45", ffSingle, "00000001"},
        {"1e-46", ffSingle, "00000000"},
        {"-1e-46", ffSingle, "80000000"},
        {"4.9406564584124654e-324", ffDouble, "0000000000000001"},
        {"1e-400", ffDouble, "0000000000000000"},
        {"1.1754942e-38", ffSingle, "007FFFFF"},
        {"1.17549435e-38", ffSingle, "00800000"},
        // Ties in the narrowing step go to even.
        {"16777217", ffSingle, "4B800000"},
        {"16777219", ffSingle, "4B800002"},
        {"9007199254740993", ffDouble, "4340000000000000"},
        {"9007199254740995", ffDouble, "4340000000000002"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(Describe(c.text));
        EXPECT_EQ(Hex(DecomposeNumber(c.text, c.format).bin), c.hex);
    }
}

// The decimal is rounded to the extended format first. Where that lands
// exactly on a midpoint of the narrower format, the second rounding goes to
// even, unlike a rounding of the decimal straight to the format.
TEST(DecomposeNumber, RoundsTwiceThroughExtended) {
    const std::vector<ConversionCase> cases = {
        // 2^53 + 1 + 1e-7: the extended value is exactly 2^53 + 1.
        {"9007199254740993.0000001", ffDouble, "4340000000000000"},
        // 2^24 + 1 + 1e-13: the extended value is exactly 2^24 + 1.
        {"16777217.0000000000001", ffSingle, "4B800000"},
        // Just above 2^-1075, half the smallest subnormal double: the extended
        // value is exactly 2^-1075, which then ties to +0.
        {"2.4703282292062327209e-324", ffDouble, "0000000000000000"},
        // Further above it, the extended value keeps the difference.
        {"2.4703282292062328e-324", ffDouble, "0000000000000001"},
        // Just below the single overflow point by less than half an extended
        // unit: the extended value is the overflow point itself (below).
        {"340282356779733661627539395458142568448", ffSingle, "7F7FFFFF"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(Describe(c.text));
        EXPECT_EQ(Hex(DecomposeNumber(c.text, c.format).bin), c.hex);
    }
}

// ---------------------------------------------------------------------------
// Failures.

TEST(DecomposeNumber, RejectsTextThatIsNotANumber) {
    const std::vector<std::string> texts = {
        "",
        " ",
        "-",
        "+",
        "e5",
        "E",
        "-e1",
        "1-2",
        "--1",
        "+-1",
        "1+",
        "\t12",
        "12\t",
        "\n1",
        "1,5",
        "1.2.3",
        "..",
        "1 2",
        "1e 5",
        "1e+-2",
        "1ee2",
        "0x10",
        "inf",
        "nan",
        "1f",
        "1e5000",
        "0e5000",
        "1e-5000",
        "1e50000",
        std::string("1\0", 2),
        std::string("\0"
                    "1",
                    2),
        "1\xB9",
        "\xEF\xBC\x91",
        "1e4950",
        "-1e4950",
        "1.19e4932",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(Describe(text));
        EXPECT_THROW(DecomposeNumber(text, ffSingle), EConvertError);
        EXPECT_THROW(DecomposeNumber(text, ffDouble), EConvertError);
    }
}

TEST(DecomposeNumber, OverflowsBeyondTheFormat) {
    const std::vector<ConversionCase> cases = {
        {"1e39", ffSingle, ""},
        {"3.4028236e38", ffSingle, ""},
        {"-3.4028236e38", ffSingle, ""},
        // The overflow point, (2 - 2^-24) * 2^127, and a text one below it that
        // the extended rounding lifts onto it.
        {"340282356779733661637539395458142568448", ffSingle, ""},
        {"340282356779733661637539395458142568447", ffSingle, ""},
        {"1.7976931348623159e308", ffDouble, ""},
        {"1e309", ffDouble, ""},
        {"-1e309", ffDouble, ""},
        // Within the extended range, beyond both formats.
        {"1e4000", ffSingle, ""},
        {"1e4000", ffDouble, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(Describe(c.text));
        EXPECT_THROW(DecomposeNumber(c.text, c.format), EOverflow);
    }
}

TEST(DecomposeNumber, FailuresAreStandardExceptions) {
    for (const char* text : {"x", "1e39"}) {
        try {
            DecomposeNumber(text, ffSingle);
            ADD_FAILURE() << text << " converted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
    }
}

// ---------------------------------------------------------------------------
// The extended step on its own.

struct ExtendedCase {
    std::string text;
    TExtended expected;
};

TEST(StrToFloat, CoversTheExtendedRange) {
    const std::vector<ExtendedCase> cases = {
        {"1", {false, 16383, 0x8000000000000000}},
        {"-3", {true, 16384, 0xC000000000000000}},
        {"0.1", {false, 16379, 0xCCCCCCCCCCCCCCCD}},
        {"-.", {true, 0, 0}},
        // Largest finite extended value.
        {"1.18973149535723176502e4932", {false, 32766, 0xFFFFFFFFFFFFFFFF}},
        // Smallest normal and smallest subnormal extended values.
        {"3.36210314311209350626e-4932", {false, 1, 0x8000000000000000}},
        {"3.64519953188247460253e-4951", {false, 0, 1}},
        // Below the extended range: zero, not an error.
        {"1e-4960", {false, 0, 0}},
        {"-1e-4960", {true, 0, 0}},
        // 2^64 + 1 is a tie between 2^64 and 2^64 + 2 and goes to even; any
        // digit far down the tail breaks the tie upwards.
        {"18446744073709551617", {false, 16383 + 64, 0x8000000000000000}},
        {"18446744073709551617." + std::string(100000, '0') + "1",
         {false, 16383 + 64, 0x8000000000000001}},
        // Short texts take the integer path: 3e27 = 3 * 5^27 * 2^27 needs 65
        // bits and is a tie, as are 13e26 and 3 * 2^61 * 10^27; the last
        // digits and powers it takes, and the first it leaves to MPFR.
        {"3e27", {false, 16474, 0x9B18AB5DF7180B6C}},
        {"13e26", {false, 16473, 0x866AB6A6C514D6B2}},
        {"6917529027641081856e27", {false, 16535, 0x9B18AB5DF7180B6C}},
        {"-1e-27", {true, 16293, 0x9E74D1B791E07E48}},
        {"9999999999999999999e-27", {false, 16356, 0xABCC77118461CEFC}},
        {"1e28", {false, 16476, 0x813F3978F8940984}},
        {"0.00000000000000000000000000000000000000000000000001e50",
         {false, 16383, 0x8000000000000000}},
    };
    for (const ExtendedCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const TExtended x = StrToFloat(c.text);
        EXPECT_EQ(x.negative, c.expected.negative);
        EXPECT_EQ(x.exponent, c.expected.exponent);
        EXPECT_EQ(x.significand, c.expected.significand);
    }
}

TEST(StrToFloat, ReadsAMillionDigits) {
    const std::string zeros(999999, '0');
    const TExtended one = StrToFloat("1");
    EXPECT_EQ(StrToFloat("1." + zeros), one);
    EXPECT_EQ(StrToFloat(zeros + "1"), one);
    EXPECT_EQ(StrToFloat("0." + zeros + "1e4999"), (TExtended{}));
    EXPECT_THROW(StrToFloat("1" + zeros), EConvertError);
}

// (2n + 1) * 2^-16446, the midpoint between the extended subnormals n and
// n + 1 (in units of 2^-16445), written out in full.
std::string SubnormalMidpoint(std::uint64_t n) {
    mpz_t digits;
    mpz_init(digits);
    mpz_ui_pow_ui(digits, 5, 16446);
    mpz_t odd;
    mpz_init(odd);
    mpz_import(odd, 1, 1, sizeof n, 0, 0, &n);  // all 64 bits, also where long has 32
    mpz_mul_2exp(odd, odd, 1);
    mpz_add_ui(odd, odd, 1);
    mpz_mul(digits, digits, odd);
    std::string text(mpz_sizeinbase(digits, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, digits);
    text.resize(text.find('\0'));
    mpz_clears(digits, odd, nullptr);
    return "0." + std::string(16446 - text.size(), '0') + text;
}

// Midpoints with the most significant digits the extended format has (about
// 11,500, at the bottom of its range) still round correctly: digits past
// those cannot matter, and the conversion counts them only as "not zero".
TEST(StrToFloat, RoundsTheLongestMidpoints) {
    for (const std::uint64_t n : {std::uint64_t{0}, (std::uint64_t{1} << 63) - 2}) {
        const std::string midpoint = SubnormalMidpoint(n);
        SCOPED_TRACE(midpoint.size());
        // A tie goes to the even neighbour, n; anything past it to n + 1.
        EXPECT_EQ(StrToFloat(midpoint).significand, n);
        EXPECT_EQ(StrToFloat(midpoint + "1").significand, n + 1);
        EXPECT_EQ(StrToFloat(midpoint + std::string(50000, '0') + "3").significand, n + 1);
        std::string below = midpoint;
        below.back() = static_cast<char>(below.back() - 1);  // ends in 5
        EXPECT_EQ(StrToFloat(below + "9999").significand, n);
    }
}

// The conversion sets MPFR's exponent range for itself and hands the caller's
// range and flags back, also when it fails.
TEST(StrToFloat, RestoresTheMpfrExponentRange) {
    mpfr_set_emin(-1000);
    mpfr_set_emax(1000);
    mpfr_clear_flags();
    mpfr_set_nanflag();
    StrToFloat("1e-4950");
    EXPECT_THROW(StrToFloat("1e4950"), EConvertError);
    EXPECT_EQ(mpfr_get_emin(), -1000);
    EXPECT_EQ(mpfr_get_emax(), 1000);
    EXPECT_EQ(mpfr_flags_save(), MPFR_FLAGS_NAN);
    mpfr_clear_flags();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

TEST(StrToFloat, ReadsTheDecimalSeparatorSetting) {
    DecimalSeparator = ',';
    const TExtended comma = StrToFloat("1,5");
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    DecimalSeparator = '.';
    EXPECT_EQ(comma, StrToFloat("1.5"));
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
}

// ---------------------------------------------------------------------------
// Bit string and fields.

struct FieldsCase {
    std::string text;
    TFloatFormat format;
    TBitFields expected;
};

TEST(DecomposeNumber, SplitsTheFieldsByTheFormatTable) {
    const std::vector<FieldsCase> cases = {
        {"1",
         ffSingle,
         {"00111111100000000000000000000000", "0", "01111111", std::string(23, '0')}},
        {"-2",
         ffSingle,
         {"11000000000000000000000000000000", "1", "10000000", std::string(23, '0')}},
        {"1e-45",
         ffSingle,
         {std::string(31, '0') + "1", "0", "00000000", std::string(22, '0') + "1"}},
        {"0.1",
         ffDouble,
         {"0011111110111001100110011001100110011001100110011001100110011010", "0", "01111111011",
          "1001100110011001100110011001100110011001100110011010"}},
        {"1",
         ffDouble,
         {"0011111111110000000000000000000000000000000000000000000000000000", "0", "01111111111",
          std::string(52, '0')}},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecomposeNumber(c.text, c.format), c.expected);
    }
}

TEST(BitFields, ReadsTheStoredBytesMostSignificantFirst) {
    EXPECT_EQ(BuildBitString({0x01, 0x02, 0x80, 0xBF}, ffSingle),
              "10111111100000000000001000000001");
    EXPECT_THROW(BuildBitString({0x00, 0x00}, ffSingle), std::invalid_argument);
    EXPECT_THROW(SplitBitFields("0101", ffDouble), std::invalid_argument);
}

}  // namespace
