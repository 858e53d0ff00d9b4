// The sync signals derived from the elapsed time and the level, without any
// audio layer.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "audio/signals.h"

namespace {

// One row of the level table: an input level and what deriveSignals makes of it. On a quiet row
// the selector and strip index keep the values set before the call, while mixVariant is 0.
struct LevelCase {
    int32_t level;
    bool loud;
    int32_t mixVariant;  // and card selector on a loud frame
    float levelScale;
    int32_t doubled;
};

class LevelTable : public ::testing::TestWithParam<LevelCase> {};

// The starting 2 and 9 differ from what the loud rows write (selector 4 or 0, strip 3), so a quiet
// frame that overwrote them or a loud one that left them would show.
TEST_P(LevelTable, DerivesEveryLevelField) {
    const LevelCase c = GetParam();
    FrameSignals s;
    s.cardSelector = 2;  // as if the Down key had stepped it
    s.stripIndex = 9;
    SignalRandom random;
    deriveSignals(s, 0, c.level, random);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.doubledLevel, c.doubled);
    EXPECT_EQ(s.levelScale, c.levelScale);
    EXPECT_EQ(s.mixVariant, c.mixVariant);
    if (c.loud) {
        EXPECT_EQ(s.cardSelector, c.mixVariant);
        EXPECT_EQ(s.stripIndex, 3);  // the first draw of the show's generator
        EXPECT_NE(random.state, 1u);
    } else {
        EXPECT_EQ(s.cardSelector, 2);
        EXPECT_EQ(s.stripIndex, 9);
        EXPECT_EQ(random.state, 1u);  // nothing drawn on a quiet frame
    }
}

// 35 and 36 sit on either side of the loud threshold. The scale is level / 64, so 36 gives 0.5625,
// exact in a float and fit for EXPECT_EQ; level 0 gets a tiny positive value instead. The level
// also names the test, so two rows cannot share one.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTable,
                         ::testing::Values(LevelCase{0, false, 0, float(1e-18 * 0.015625), 0},
                                           LevelCase{35, false, 0, 35.0f / 64, 70},
                                           LevelCase{36, true, 4, 36.0f / 64, 72},
                                           LevelCase{40, true, 0, 40.0f / 64, 80},
                                           LevelCase{128, true, 0, 2.0f, 256}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(LevelScale, SilenceIsTinyButNotZero) {
    FrameSignals s;
    SignalRandom random;
    deriveSignals(s, 0, 0, random);
    EXPECT_GT(s.levelScale, 0.0f);
    EXPECT_LT(s.levelScale, 1e-19f);
}

// The offset equals elapsed & 2048: 4096 has bit 12 set but not bit 11 and gives 0, while -1 has
// all its bits set and gives 2048.
TEST(BlinkOffset, FollowsBit11OfTheElapsedTime) {
    const struct {
        int32_t elapsed, blink;
    } cases[] = {{2047, 0}, {2048, 2048}, {4095, 2048}, {4096, 0}, {-1, 2048}};
    for (const auto& c : cases) {
        FrameSignals s;
        SignalRandom random;
        deriveSignals(s, c.elapsed, 0, random);
        EXPECT_EQ(s.elapsedTime, c.elapsed);
        EXPECT_EQ(s.blinkOffset, c.blink) << "elapsed " << c.elapsed;
    }
}

TEST(StripIndex, FirstEightLoudFramesWhateverComesBetween) {
    FrameSignals s;
    SignalRandom random;
    // Each value is the generator's draw modulo 38: 41, 18467 and 6334 give 3, 37 and 26. A draw
    // on a quiet frame would shift all that follow.
    const int32_t expected[] = {3, 37, 26, 14, 17, 30, 2, 22};
    const int32_t quietLevels[] = {0, 35, 12, 1, 35, 20, 0, 7};
    for (int i = 0; i < 8; ++i) {
        deriveSignals(s, i * 16, quietLevels[i], random);  // quiet frames draw nothing
        deriveSignals(s, i * 16 + 8, 36 + 8 * i, random);
        EXPECT_EQ(s.stripIndex, expected[i]) << "loud frame " << i + 1;
    }
}

TEST(CardSelector, DownKeyChoiceSurvivesQuietFramesUntilTheNextLoudOne) {
    FrameSignals s;
    SignalRandom random;
    deriveSignals(s, 0, 36, random);
    ASSERT_EQ(s.cardSelector, 4);
    stepCardSelector(s);  // the Down key steps it between frames
    ASSERT_EQ(s.cardSelector, 3);
    for (int32_t level : {0, 35, 10, 35, 1}) {
        deriveSignals(s, 100, level, random);
        EXPECT_EQ(s.cardSelector, 3);
        EXPECT_EQ(s.mixVariant, 0);
    }
    // A loud frame overwrites the stepped value with its own variant: 44 gives 4, then 40 gives 0.
    deriveSignals(s, 200, 44, random);
    EXPECT_EQ(s.cardSelector, 4);
    deriveSignals(s, 300, 40, random);
    EXPECT_EQ(s.cardSelector, 0);
}

// From 4 or 3 the steps lead into the cycle 2, 1, 0, and stepping alone does not come back out of
// it.
TEST(CardSelector, DownStepsBackAndWrapsBelowZeroToTwo) {
    const struct { int32_t from, to; } cases[] = {{4, 3}, {3, 2}, {2, 1}, {1, 0}, {0, 2}};
    for (const auto& c : cases) {
        FrameSignals s;
        s.cardSelector = c.from;
        stepCardSelector(s);
        EXPECT_EQ(s.cardSelector, c.to) << "from " << c.from;
    }
}

TEST(SignalRandom, DrawsTheShowSequence) {
    SignalRandom random;
    // state 1 -> 2745024 -> ... ; (state >> 16) & 0x7FFF
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
}

// The left level is the low 16 bits: 0x00800040 gives 0x40, or 64. 0x1C3 is 451 and is cut to 450.
// The all-ones word marks a failure and must be told apart before the cut, as its low half alone
// would give 450.
TEST(LevelFromWord, KeepsTheLeftChannelAndNeverPasses450) {
    const struct {
        uint32_t word;
        int32_t level;
    } cases[] = {
        {0x00000000u, 0},   {0x00800040u, 64},  {0x00000080u, 128}, {0x007F0000u, 0},
        {0x000001C2u, 450}, {0x000001C3u, 450}, {0x0000FFFFu, 450}, {0xFFFFFFFFu, 0},  // failed call
    };
    for (const auto& c : cases) EXPECT_EQ(levelFromWord(c.word), c.level) << std::hex << c.word;
}

TEST(CleanSpectrum, FailedCallGivesZerosAndBadBinsAreZeroed) {
    float spectrum[1024];
    for (float& v : spectrum) v = 0.5f;
    spectrum[6] = std::numeric_limits<float>::quiet_NaN();
    spectrum[230] = std::numeric_limits<float>::infinity();
    spectrum[330] = -std::numeric_limits<float>::infinity();
    // The second argument is a byte count: 1024 floats of 4 bytes.
    cleanSpectrum(spectrum, 4096);
    EXPECT_EQ(spectrum[0], 0.5f);
    EXPECT_EQ(spectrum[6], 0.0f);
    EXPECT_EQ(spectrum[230], 0.0f);
    EXPECT_EQ(spectrum[330], 0.0f);
    EXPECT_EQ(spectrum[1023], 0.5f);

    // Most bins still hold 0.5 here, so zeros throughout show that a failed call clears old data.
    cleanSpectrum(spectrum, kLayerCallFailed);
    for (float v : spectrum) ASSERT_EQ(v, 0.0f);
}

}  // namespace
