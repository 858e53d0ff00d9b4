// Dialog units to pixels: MulDiv's rounding and Windows' base-unit rules.
#include <gtest/gtest.h>

#include "dialog/dialog_units.h"

namespace {

struct MulDivCase {
    int a, b, c, expected;
};

class MulDivRounding : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounding, RoundsHalfAwayFromZero) {
    const MulDivCase& m = GetParam();
    EXPECT_EQ(mulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MulDivRounding,
    ::testing::Values(MulDivCase{8, 96, 72, 11},     // 10.67
                      MulDivCase{42, 12, 8, 63},      // exact
                      MulDivCase{7, 6, 4, 11},        // 10.5 rounds up
                      MulDivCase{-7, 6, 4, -11},      // and down, away from zero
                      MulDivCase{7, -6, 4, -11}, MulDivCase{7, 6, -4, -11},
                      MulDivCase{-7, -6, 4, 11},
                      MulDivCase{5, 5, 4, 6},         // 6.25
                      MulDivCase{0x40000000, 4, 8, 0x20000000},  // no overflow in between
                      MulDivCase{3, 4, 0, -1}),       // MulDiv's answer to a zero divisor
    [](const auto& info) {
        auto n = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
        const MulDivCase& m = info.param;
        return n(m.a) + "_times_" + n(m.b) + "_over_" + n(m.c);
    });

TEST(DialogBaseUnits, AverageWidthRoundsToNearestPixel) {
    // 52 letters: 5.5 px each rounds to 6, 5.4 px to 5, 6.0 px stays 6.
    EXPECT_EQ(dialogBaseUnits(286, 11).x, 6);
    EXPECT_EQ(dialogBaseUnits(281, 11).x, 5);
    EXPECT_EQ(dialogBaseUnits(312, 13).x, 6);
    EXPECT_EQ(dialogBaseUnits(312, 13).y, 13);
}

TEST(DialogUnitsToPixels, QuarterWidthAndEighthHeight) {
    // Base units 6 x 12: the classic 8 pt system font.
    PixelRect r = dialogUnitsToPixels({6, 12}, 79, 7, 29, 31);
    EXPECT_EQ(r.x, 119);      // 118.5
    EXPECT_EQ(r.y, 11);       // 10.5
    EXPECT_EQ(r.width, 44);   // 43.5
    EXPECT_EQ(r.height, 47);  // 46.5
    PixelRect d = dialogUnitsToPixels({5, 11}, 0, 0, 112, 42);
    EXPECT_EQ(d.width, 140);
    EXPECT_EQ(d.height, 58);  // 57.75
}

TEST(PointsToPixels, AtNinetySixDotsPerInch) {
    EXPECT_EQ(pointsToPixels(8), 11);
    EXPECT_EQ(pointsToPixels(9), 12);
    EXPECT_EQ(pointsToPixels(12), 16);
}

}  // namespace
