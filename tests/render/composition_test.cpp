/*
 * Checks how the mixed values in layer 2 become output words. composePicture scales each value by
 * a mask from a card and the ribbon, leaves the intensity in layer 7 and writes the coloured word.
 * captionBand does the same for the caption rows with a strip as extra weight, and runs second
 * because both write row 29.
 */
#include <vector>

#include "bank_fixture.h"
#include "render/stages.h"

namespace {

struct Picture : BankTest {
    std::vector<uint32_t> out = std::vector<uint32_t>(64000, 0xDEADBEEFu);
    FrameSignals sig;
    // The base class zeroes the bank, so it has to run before the fills.
    void SetUp() override {
        BankTest::SetUp();
        fill(bank::kRibbon, 640000, [](int32_t) { return 255; });
        for (int32_t card : {bank::kCard1, bank::kCard2, bank::kCard3}) fill(card, 64000, [](int32_t) { return 255; });
        sig.spectrum[6] = 0.5f;
    }
};

// The cases fit 259 * (2 - s230 + s330), truncated: 0.25 and 0.125 give 485.625, hence 485. A
// large bin drives the result negative, with no clamp.
TEST(TintWord, FromBins230And330) {
    struct Case { float s230, s330; int32_t tint; };
    const Case cases[] = {{0, 0, 518}, {0.25f, 0.125f, 485}, {1.0f, 0, 259}, {0, 1.0f, 777}, {10.0f, 0, -2072}};
    for (const auto& c : cases) {
        float spectrum[1024] = {};
        spectrum[230] = c.s230;
        spectrum[330] = c.s330;
        EXPECT_EQ(tintWord(spectrum), c.tint) << c.s230 << " " << c.s330;
    }
}

// The words equal trunc(v * s6) << 16 | v << 8 | (v ^ tint), unmasked. For 994 = 0x3E2 the parts
// are 0x1F10000, 0x3E200 and 0x1E4, so the third byte is 0xF3, not 0xF1.
TEST(ColourWord, SpillsHighBitsIntoTheNextBytes) {
    struct Case { uint32_t v; int32_t tint; float s6; uint32_t word; };
    const Case cases[] = {
        {198, 518, 0.5f, 0x0063C6C0u},
        {99, 518, 0.5f, 0x00316365u},
        {0, 518, 0.5f, 518u},
        {994, 518, 0.5f, 0x01F3E3E4u},
    };
    for (const auto& c : cases) EXPECT_EQ(colourWord(c.v, c.tint, c.s6), c.word) << c.v;
}

// With the ribbon at 255 the mask is 255 * 255 * card * 6e-8: card 128 gives 0.499, and times 200
// that truncates to 99. A mixed -1 is read as 4294967295.
TEST_F(Picture, IntensityIsTheMaskTimesTheMixedValue) {
    struct Case { int32_t card, mixed; uint32_t intensity; };
    const Case cases[] = {
        {255, 200, 198}, {128, 200, 99}, {0, 200, 0}, {255, 1000, 994}, {255, -1, 4272987799u},
    };
    int col = 0;
    for (const auto& c : cases) {
        const int32_t i = 320 * 100 + col++;
        planeBank[bank::kCard1 + i] = c.card;
        layer(2)[i] = c.mixed;
    }
    composePicture(out.data(), sig, 518);
    col = 0;
    for (const auto& c : cases) {
        const int32_t i = 320 * 100 + col++;
        EXPECT_EQ(uint32_t(layer(7)[i]), c.intensity) << "card " << c.card << " mixed " << c.mixed;
        EXPECT_EQ(out[i], colourWord(c.intensity, 518, 0.5f));
    }
    EXPECT_EQ(out[320 * 100 + 2], 518u) << "a dark card shows the tint alone";
}

TEST_F(Picture, CardChoiceBySelector) {
    planeBank[bank::kCard1 + 320 * 50] = 1;
    planeBank[bank::kCard2 + 320 * 50] = 2;
    planeBank[bank::kCard3 + 320 * 50] = 3;
    // A large mixed value keeps the tiny masks apart after truncation: card 1 gives 3901, card 3
    // gives 11704.
    layer(2)[320 * 50] = 1000000;
    const int32_t expectedCard[] = {1, 2, 3, 3, 3};
    for (int sel = 0; sel < 5; ++sel) {
        sig.cardSelector = sel;
        composePicture(out.data(), sig, 0);
        const uint32_t m = 255u * 255u * uint32_t(expectedCard[sel]);
        EXPECT_EQ(uint32_t(layer(7)[320 * 50]), uint32_t((m * 6e-8) * 1000000.0)) << "selector " << sel;
    }
}

TEST_F(Picture, RibbonWindowIsOneRowBelowAtTheBlinkOffset) {
    fill(bank::layer(2), 64000, [](int32_t) { return 1000; });
    planeBank[bank::kRibbon + 3200 * 199 + 5] = 0;          // output row 198, column 5, b = 0
    planeBank[bank::kRibbon + 3200 * 30 + 2048 + 9] = 0;    // output row 29, column 9, b = 2048
    planeBank[bank::kRibbon + 3200 * 100 + 2048 + 9] = 0;   // read only by row 99, never by row 100
    composePicture(out.data(), sig, 518);
    EXPECT_EQ(layer(7)[320 * 198 + 5], 0);
    EXPECT_EQ(layer(7)[320 * 198 + 6], 994);
    sig.blinkOffset = 2048;
    composePicture(out.data(), sig, 518);
    EXPECT_EQ(layer(7)[320 * 29 + 9], 0);
    EXPECT_EQ(layer(7)[320 * 99 + 9], 0);
    EXPECT_EQ(layer(7)[320 * 100 + 9], 994);
    EXPECT_EQ(layer(7)[320 * 198 + 5], 994) << "b = 2048 no longer reads column 5";
}

// A strip entry of 255 weighs the masked value by 0.5, the darker ones here by 5.5, so a mixed
// 1000 gives 497 or 5471. The last case passes 2^32 and keeps its low 32 bits.
TEST_F(Picture, CaptionBandWeighsTheStripsText) {
    struct Case { int32_t strip, mixed; uint32_t intensity; };
    const Case cases[] = {
        {100, 1000, 5471}, {255, 1000, 497}, {254, 1000, 5471}, {0, 1000, 5471},
        {117, 200, 1094}, {117, 1000000000, 1176886453u},
    };
    const int k = 37;
    fill(bank::strip(k), 9600, [](int32_t) { return 255; });
    int col = 0;
    for (const auto& c : cases) {
        const int32_t i = 320 * 12 + col++;
        planeBank[bank::strip(k) + i] = c.strip;
        layer(2)[i] = c.mixed;
    }
    sig.stripIndex = k;
    sig.cardSelector = 2;  // the band always uses card 1
    // If the band followed the selector, this zero would turn column 0's 5471 into 0.
    planeBank[bank::kCard3 + 320 * 12] = 0;
    captionBand(out.data(), sig, 518);
    col = 0;
    for (const auto& c : cases) {
        const int32_t i = 320 * 12 + col++;
        EXPECT_EQ(uint32_t(layer(7)[i]), c.intensity) << "strip " << c.strip << " mixed " << c.mixed;
        EXPECT_EQ(out[i], colourWord(c.intensity, 518, 0.5f));
    }
}

TEST_F(Picture, BandOverwritesRow29AndRow199IsNeverWritten) {
    fill(bank::layer(2), 64000, [](int32_t) { return 1000; });
    fill(bank::strip(0), 9600, [](int32_t i) { return i / 320 == 29 ? 10 : 255; });
    // The band takes the ribbon at its own row, not one below as the picture does.
    planeBank[bank::kRibbon + 3200 * 29 + 4] = 0;  // read by the band's row 29 only
    composePicture(out.data(), sig, 518);
    captionBand(out.data(), sig, 518);
    EXPECT_EQ(layer(7)[320 * 29 + 0], 5471) << "band value, not the picture's 994";
    EXPECT_EQ(layer(7)[320 * 29 + 4], 0);
    EXPECT_EQ(layer(7)[320 * 30 + 4], 994);
    // Row 199 would need ribbon row 200, past the region's end, so the fill value must survive.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(out[320 * 199 + x], 0xDEADBEEFu);
}

}  // namespace
