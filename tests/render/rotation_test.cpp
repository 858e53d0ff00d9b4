/*
 * Runs rotationStage at chosen times in milliseconds and checks where the pixels of layers 0, 3
 * and 6 come from. The tests fill the sources in the plane bank with values that encode their own
 * index, so a result names the entry it was read from: layer 1 for layers 0 and 3, the glow plane
 * for layer 6. Rotated coordinates can give negative indices, which reach into the memory just
 * before a source, so the bank's layout is part of what is checked.
 */
#include <cmath>
#include <vector>

#include "bank_fixture.h"
#include "render/stages.h"

namespace {

using Rotation = BankTest;

// Source index of destination pixel (r, c) for a cosine and sine, written out
// from the rule: Y, X truncated, then wrapped with remainders of sign of a.
int32_t sourceIndex(int r, int c, double C, double S) {
    const double x = c - 160, y = r - 99;
    // Truncation is toward zero and % keeps the sign of Y and X, so the result lies within
    // -63999..63999. With C = 0 and S = 1, pixel (0, 0) gives Y = 260, X = 61 and index 60 * 320 +
    // 61 = 19261, while (0, 319) gives Y = -59 and index -18819.
    const int32_t Y = static_cast<int32_t>(std::trunc((y * C - x * S) + 100.0));
    const int32_t X = static_cast<int32_t>(std::trunc((x * C + y * S) + 160.0));
    return (Y % 200) * 320 + (X % 320);
}

TEST_F(Rotation, AtTimeZeroEachRowShowsTheRowBelowAndRow199ShowsRow0) {
    fill(bank::layer(1), 64000, [](int32_t i) { return i + 1; });
    // Negative values here and positive ones in layer 1 show which source a pixel came from.
    fill(bank::kGlow, 64000, [](int32_t i) { return -i - 1; });
    rotationStage(0);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 320; ++c) {
            const int32_t src = 320 * ((r + 1) % 200) + c;
            ASSERT_EQ(layer(0)[320 * r + c], src + 1) << r << "," << c;
            ASSERT_EQ(layer(3)[320 * r + c], src + 1) << r << "," << c;
            ASSERT_EQ(layer(6)[320 * r + c], -src - 1) << r << "," << c;
        }
}

TEST_F(Rotation, CentreAlwaysReadsRow100Column160) {
    fill(bank::layer(1), 64000, [](int32_t i) { return i + 1; });
    fill(bank::kGlow, 64000, [](int32_t i) { return i + 1; });
    for (int32_t t : {0, 1234, 77777, 333999}) {
        rotationStage(t);
        // At row 99, column 160 both offsets are zero, so the angle drops out and Y = 100, X = 160
        // remain.
        EXPECT_EQ(layer(0)[320 * 99 + 160], 320 * 100 + 160 + 1) << t;
        EXPECT_EQ(layer(3)[320 * 99 + 160], 320 * 100 + 160 + 1) << t;
        EXPECT_EQ(layer(6)[320 * 99 + 160], 320 * 100 + 160 + 1) << t;
    }
}

TEST_F(Rotation, GlowCornersReachTheTwoEntriesBeforeIt) {
    // Marked here to show which pixels read them; in the show they hold 0.
    planeBank[bank::kGapE] = 111;
    planeBank[bank::kGapE + 1] = 222;
    rotationStage(6050);
    EXPECT_EQ(layer(6)[0], 111) << "row 0, column 0 at 6,050 ms reads entry -2";
    rotationStage(9400);
    EXPECT_EQ(layer(6)[320 * 199], 222) << "row 199, column 0 at 9,400 ms reads entry -1";
}

TEST_F(Rotation, NegativeSourceIndicesReadLayer0AsThePassLeavesIt) {
    // Layer 0 holds last frame's values; the pass rewrites it from the bottom
    // right while reading it through layer 1's negative indices.
    std::vector<int32_t> old(64000);
    // Starting at 1000000 keeps old values apart from layer 1's 1 to 64000.
    for (int i = 0; i < 64000; ++i) old[i] = layer(0)[i] = 1000000 + i;
    fill(bank::layer(1), 64000, [](int32_t i) { return i + 1; });
    const int32_t t = 1000;
    rotationStage(t);

    const double a1 = t * 0.002, a2 = t * -0.002;
    int checkedOld = 0, checkedNew = 0;
    for (int r = 199; r >= 0; --r)
        for (int c = 319; c >= 0; --c) {
            const int32_t p = 320 * r + c;
            const int32_t steps[2] = {sourceIndex(r, c, std::cos(a1), std::sin(a1)),
                                      sourceIndex(r, c, std::cos(a2), -std::sin(a1))};
            const int32_t got[2] = {layer(0)[p], layer(3)[p]};
            for (int k = 0; k < 2; ++k) {
                const int32_t i = steps[k];
                if (i >= 0) {
                    ASSERT_EQ(got[k], i + 1);
                    continue;
                }
                const int32_t e = 64000 + i;  // entry of layer 0
                // The first step writes entry p before the second reads, so e == p is already new
                // for the second step but still old for the first.
                const bool rewritten = e > p || (k == 1 && e == p);
                ASSERT_EQ(got[k], rewritten ? layer(0)[e] : old[e]) << "step " << k + 1 << " at " << r << "," << c;
                (rewritten ? checkedNew : checkedOld)++;
                // No offset is longer than about 188.7, so Y >= -88 and X >= -28. The lowest index
                // is -28188, entry 35812 in row 111, which the pass has already rewritten when it
                // reaches row 110.
                if (r <= 110) {
                    ASSERT_TRUE(rewritten) << r << "," << c;
                }
            }
        }
    // Both counts must be above zero, or one of the two cases went untested.
    EXPECT_GT(checkedOld, 0);
    EXPECT_GT(checkedNew, 0);
}

TEST_F(Rotation, FirstFrameOverZeroLayersStaysZero) {
    // A nonzero glow would show up in layers 0 and 3 if either read the wrong source.
    fill(bank::kGlow, 64000, [](int32_t) { return 9; });
    rotationStage(16);
    for (int i = 0; i < 64000; ++i) {
        ASSERT_EQ(layer(0)[i], 0);
        ASSERT_EQ(layer(3)[i], 0);
    }
}

}  // namespace
