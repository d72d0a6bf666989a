// Texts whose extended value the x87 comparison (x87_differential_test.cpp)
// once caught wrong, and others of the same hard kinds, with the pattern that
// glibc's strtold gives on an x87 machine written in. They run everywhere,
// also where long double is not the x87 format and that comparison skips
// itself (WebAssembly, ARM).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include <floatformats/DesignCalls.h>
#include <floatformats/NumberText.h>

using namespace floatformats;

namespace {

struct ExtendedRow {
    const char* text;
    bool negative;
    std::uint16_t exponent;  // biased
    std::uint64_t significand;
};

// Each row is named by its text, in test names and messages.
void PrintTo(const ExtendedRow& row, std::ostream* out) {
    *out << row.text;
}

class ExtendedRows : public testing::TestWithParam<ExtendedRow> {};

TEST_P(ExtendedRows, GiveTheX87Pattern) {
    const ExtendedRow& row = GetParam();
    const TExtended value = StrToFloat(row.text);
    EXPECT_EQ(value.negative, row.negative);
    EXPECT_EQ(value.exponent, row.exponent);
    EXPECT_EQ(value.significand, row.significand);
}

// Short texts whose rounding to 64 bits once went wrong: a fraction's
// quotient and its remainder.
const ExtendedRow kFound[] = {
    {".6e-26", false, 0x3FA7, 0xEDAF3A935AD0BD6DULL},
    {"-36.97008544480089e-13", true, 0x3FD9, 0x8213B14EAABC1F69ULL},
    {"-330162466466246.536e-25", true, 0x3FDC, 0x9134FD30A8B5D871ULL},
    {".87794390898926278e-11", false, 0x3FDA, 0x9A73142008128B9FULL},
};
INSTANTIATE_TEST_SUITE_P(Found, ExtendedRows, testing::ValuesIn(kFound));

// Exact ties of the extended format, r * 2^c * 10^k where 5^k * r has 65 bits
// and r is odd: each goes to the even neighbour.
const ExtendedRow kTies[] = {
    {"193429e20", false, 0x4053, 0x800025AE4D5C96C2ULL},
    {"198071296e20", false, 0x405D, 0x800025AE4D5C96C2ULL},
    {"1549e23", false, 0x4056, 0x802159D36E329584ULL},
    {"1586176e23", false, 0x4060, 0x802159D36E329584ULL},
    {"3e27", false, 0x405A, 0x9B18AB5DF7180B6CULL},
    {"3072e27", false, 0x4064, 0x9B18AB5DF7180B6CULL},
    // 2^64 + 1, a tie to even, and just above it.
    {"-18446744073709551617", true, 0x403F, 0x8000000000000000ULL},
    {"18446744073709551617.0000000000000000001", false, 0x403F, 0x8000000000000001ULL},
};
INSTANTIATE_TEST_SUITE_P(Ties, ExtendedRows, testing::ValuesIn(kTies));

// The edges of the extended range: the largest finite value, the smallest
// subnormal, and the values either side of half of it.
const ExtendedRow kEdges[] = {
    {"1.18973149535723176502e4932", false, 0x7FFE, 0xFFFFFFFFFFFFFFFFULL},
    {"3.64519953188247460253e-4951", false, 0x0000, 0x0000000000000001ULL},
    {"1.83e-4951", false, 0x0000, 0x0000000000000001ULL},
    {"1.8e-4951", false, 0x0000, 0x0000000000000000ULL},
    {"-0.0e-5", true, 0x0000, 0x0000000000000000ULL},
    {"0.1", false, 0x3FFB, 0xCCCCCCCCCCCCCCCDULL},
};
INSTANTIATE_TEST_SUITE_P(Edges, ExtendedRows, testing::ValuesIn(kEdges));

}  // namespace
