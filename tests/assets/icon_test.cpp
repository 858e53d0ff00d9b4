// The window icon's pixels: "kx52" in yellow on black, 16 colours, opaque.
#include "assets/icon.h"

#include <gtest/gtest.h>

#include <set>

namespace {

uint32_t rgb(uint32_t p) { return p & 0xffffffu; }
int red(uint32_t p) { return (p >> 16) & 255; }
int green(uint32_t p) { return (p >> 8) & 255; }
int blue(uint32_t p) { return p & 255; }

TEST(ShowIcon, OpaqueSixteenColours) {
    std::set<uint32_t> colours;
    for (uint32_t p : showIcon) {
        ASSERT_EQ(p >> 24, 0xffu) << "no transparent pixels";
        colours.insert(rgb(p));
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 2u);
}

TEST(ShowIcon, YellowLettersOnBlack) {
    int black = 0, yellow = 0;
    for (uint32_t p : showIcon) {
        black += rgb(p) == 0;
        if (red(p) > 200 && green(p) > 160 && blue(p) < 60) ++yellow;
    }
    EXPECT_GT(black, 1024 / 2) << "a black ground";
    EXPECT_GT(yellow, 150) << "solid yellow strokes";
    // The corners and the border are ground.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(rgb(showIcon[i]), 0u);             // top row
        EXPECT_EQ(rgb(showIcon[31 * 32 + i]), 0u);   // bottom row
        EXPECT_EQ(rgb(showIcon[32 * i + 31]), 0u);   // right column
    }
}

TEST(ShowIcon, TwoLinesOfLetters) {
    // "kx" over "52": a dark gap row between two inked bands.
    auto inked = [](int y) {
        for (int x = 0; x < 32; ++x)
            if (red(showIcon[32 * y + x]) > 128) return true;
        return false;
    };
    int bands = 0;
    bool prev = false;
    for (int y = 0; y < 32; ++y) {
        const bool now = inked(y);
        bands += now && !prev;
        prev = now;
    }
    EXPECT_EQ(bands, 2);
}

}  // namespace
