/*
 * Checks the conversions and wrapping 32-bit arithmetic used on bank entries, including how
 * negative, huge and non-finite doubles reduce to a word. A second group fixes the distances
 * between regions of the plane bank. Those distances matter because some reads run past one region
 * into the next.
 */
#include "render/arith.h"

#include <gtest/gtest.h>

#include <limits>

#include "render/plane_bank.h"

namespace {

// Truncation comes before the wrap, so -0.7 gives 0 while -1.5 becomes -1 and reads as 0xFFFFFFFF.
TEST(Arith, Low32KeepsTheLowBitsOfTheTruncatedInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double z; uint32_t expected; };
    const Case cases[] = {
        {0.0, 0},
        {-0.7, 0},
        {5471.999, 5471},
        {-1.5, 0xFFFFFFFFu},                 // -1
        {4294967296.0 + 7.9, 7},            // 2^32 + 7
        {5471853749.6, 1176886453u},         // wraps once
        {-4294967297.0, 0xFFFFFFFFu},        // -(2^32 + 1)
        {9223372036854775808.0, 0},          // 2^63: past int64, low bits 0
        {1e300, static_cast<uint32_t>(0)},  // a multiple of 2^32
        {-(9223372036854775808.0 + 4096.0 * 1024 * 1024 * 2), 0},
        {inf, 0}, {-inf, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kx::low32(c.z), c.expected) << c.z;
    // A value just past 2^64 whose low 32 bits are not zero: 2^64 + 2^12 * 3.
    EXPECT_EQ(kx::low32(18446744073709551616.0 + 12288.0), 12288u);
}

TEST(Arith, ConversionsAndWrappingProducts) {
    EXPECT_EQ(kx::u(int32_t{-1}), 4294967295.0);
    EXPECT_EQ(kx::s(uint32_t{0xFFFFFFFFu}), -1.0);
    EXPECT_EQ(kx::mul32(0x10000u, 0x10000u), 0u);
    EXPECT_EQ(kx::add32(0xFFFFFFFFu, 2u), 1u);
    // The remainder keeps the dividend's sign; it does not wrap to 195.
    EXPECT_EQ(kx::rem(-5, 200), -5);
    EXPECT_EQ(kx::truncs(-28.9), -28);
}

TEST(PlaneBank, RegionsSitWhereTheStagesExpectThem) {
    // This is 200 short of 200 full rows of 898 entries (179600), so a window over the end of the
    // last row continues into layer 0.
    EXPECT_EQ(bank::kLayer0 - bank::kPanorama, 179400);
    EXPECT_EQ(bank::kGlow - 2, bank::kGapE);
    EXPECT_EQ(bank::strip(37) + bank::kStripSize, bank::kGapC);
    EXPECT_EQ(bank::layer(7) + bank::kLayerSize, bank::kGapB);
    EXPECT_EQ(bank::kRibbon + 640000, bank::kGapA);
    EXPECT_EQ(bank::kGapD + 64000, bank::kGapE);
    EXPECT_EQ(bank::kGlow + 64000, bank::kSize);
    EXPECT_EQ(bank::kSize, 2770418);
}

}  // namespace
