#include <cmath>
#include <vector>

#include "bank_fixture.h"
#include "render/stages.h"

namespace {

using Mixing = BankTest;

FrameSignals signalsAt(int32_t t, int32_t level, int32_t variant = 0) {
    FrameSignals s;
    s.elapsedTime = t;
    s.level = level;
    s.doubledLevel = 2 * level;
    s.levelScale = static_cast<float>((static_cast<double>(level) + 1e-18) * 0.015625);
    s.mixVariant = variant;
    return s;
}

// A panorama whose every view entry is distinct and easy to name.
void numberPanorama() {
    BankTest::fill(bank::kPanorama, bank::kPanoramaEntries, [](int32_t i) { return 10 + i % 7919; });
}

int32_t pano(int32_t i) { return planeBank[bank::kPanorama + i]; }

TEST_F(Mixing, WindowScrollsThroughPanoramaRows) {
    numberPanorama();
    mixingStage(signalsAt(0, 0));
    for (int w = 0; w < 199; ++w)
        for (int c = 0; c < 320; ++c) ASSERT_EQ(layer(1)[320 * w + c], pano(898 * (w + 1) + c));
    for (int c = 0; c < 320; ++c) ASSERT_EQ(layer(0)[320 * 199 + c], pano(c)) << "row counter 0 lands in layer 0's row 199";

    mixingStage(signalsAt(897 + 898 * 3, 0));  // the same window as 897
    EXPECT_EQ(layer(1)[320 * 10 + 0], pano(898 * 11 + 897));
    EXPECT_EQ(layer(1)[320 * 10 + 1], pano(898 * 12 + 0)) << "continues into the next row";
    EXPECT_EQ(layer(1)[320 * 10 + 319], pano(898 * 12 + 318));
}

TEST_F(Mixing, LastWindowRowRunsIntoLayer0) {
    numberPanorama();
    fill(bank::layer(0), 600, [](int32_t i) { return -7 - i; });
    mixingStage(signalsAt(800, 0));  // window of counter 199 passes the panorama's end at S + c = 698
    EXPECT_EQ(layer(1)[320 * 198 + 319], layer(0)[800 + 319 - 698]);
    EXPECT_EQ(layer(1)[320 * 198 + 319], -7 - 421);
}

TEST_F(Mixing, SilenceInTheWeightedMix) {
    numberPanorama();
    FrameSignals s = signalsAt(0, 0);
    for (int i = 0; i < 200; ++i) s.spectrum[i] = 0.25f * (i % 5);
    fill(bank::layer(6), 64000, [](int32_t i) { return 3 * i; });
    mixingStage(s);
    for (int r = 199; r >= 1; --r)
        for (int c = 0; c < 320; ++c) {
            const int32_t q = 320 * (r - 1) + c;
            ASSERT_EQ(layer(5)[q], pano(0));
            const uint32_t W = uint32_t(layer(4)[q]) + uint32_t(layer(5)[q]);
            ASSERT_EQ(layer(2)[q], int32_t(std::trunc((double(W) * s.spectrum[199 - r]) * 0.5))) << r << "," << c;
        }
}

TEST_F(Mixing, RowCounterZeroWritesTheNeighboursRow199) {
    numberPanorama();
    fill(bank::layer(6), 64000, [](int32_t i) { return 5 * i + 1; });
    FrameSignals s = signalsAt(0, 20);
    s.spectrum[0] = 1.0f;
    s.spectrum[199] = 1.0f;
    mixingStage(s);
    const int32_t row199 = 320 * 199;
    for (int c = 0; c < 320; ++c) {
        ASSERT_EQ(layer(4)[row199 + c], pano(0)) << "layer 5's row -1";
        ASSERT_EQ(layer(3)[row199 + c], layer(6)[320 - c]) << "layer 4's row -1: the mirror reaches layer 6";
        ASSERT_EQ(layer(2)[row199 + c], 0) << "never written";
        ASSERT_EQ(layer(5)[row199 + c], 0) << "never written";
        // layer 1's row 199 is layer 2's row -1: L0 from the panorama's end, L3 = L6 = 0.
        const uint32_t M = uint32_t(std::trunc(pano(179080 + c) * 0.4)) * 40u;
        const uint32_t W = uint32_t(layer(4)[row199 + c]) + uint32_t(layer(3)[row199 + c]);
        ASSERT_EQ(layer(1)[row199 + c], int32_t(std::trunc(double(int32_t(M)) + double(W) * 0.5))) << c;
    }
}

TEST_F(Mixing, MirrorReadsLastFramesLayer5AboveRowCounter100) {
    numberPanorama();
    fill(bank::layer(5), 64000, [](int32_t i) { return -100 - i; });  // last frame's pattern
    mixingStage(signalsAt(0, 30));
    // Counter 150 mirrors layer 5's row 51, which this pass rewrites later.
    EXPECT_EQ(layer(4)[320 * 149 + 7], -100 - (51 * 320 - 7));
    // Counter 100 mirrors row 101, already rewritten.
    const int32_t q = 320 * 99 + 7;
    EXPECT_EQ(layer(4)[q], layer(5)[101 * 320 - 7]);
    EXPECT_EQ(layer(5)[101 * 320 - 7], pano(((320 - 7) % 102) * 60));
    // Counter 101, column 0 reads the entry step 2 of the same pixel just wrote.
    EXPECT_EQ(layer(4)[320 * 100], layer(5)[320 * 100]);
}

TEST_F(Mixing, LevelScaledMixSeesTheFirstEntriesChangeAtCounter1Column0) {
    // L0, L3, L6 all zero except layer 6's entry 0, so M is (u(E0) + s(F0)) * k.
    planeBank[bank::kPanorama] = 7;
    layer(6)[0] = 50;
    layer(4)[0] = 1000;  // last frame's E0
    layer(5)[0] = -200;  // last frame's F0, read as signed
    FrameSignals s = signalsAt(0, 64, 4);
    ASSERT_EQ(s.levelScale, 1.0f);
    for (int r = 0; r < 3; ++r) s.spectrum[r] = 1.0f;
    mixingStage(s);
    EXPECT_EQ(layer(2)[320 * 1 + 5], 800) << "counter 2: old E0 + F0";
    EXPECT_EQ(layer(2)[1], 800) << "counter 1, column 1: still old";
    // Counter 1, column 0 sees the entries its own steps 2 and 3 just wrote
    // (E0 = layer 6's entry 0 = 50, F0 = 7), plus L6 = 50 at this position.
    EXPECT_EQ(layer(2)[0], 50 + 57);
    EXPECT_EQ(layer(1)[320 * 199 + 100], 57) << "counter 0: new values";
    EXPECT_EQ(layer(5)[0], 7);
    EXPECT_EQ(layer(4)[0], 50);
}

TEST_F(Mixing, WeightedMixTruncatesBeforeMultiplyingByTheDoubledLevel) {
    fill(bank::layer(0), 64000, [](int32_t) { return 1; });
    fill(bank::layer(3), 64000, [](int32_t) { return 1; });
    fill(bank::layer(6), 64000, [](int32_t) { return 1; });
    FrameSignals s = signalsAt(0, 5);
    s.spectrum[120] = 1.0f;  // and bin 79 is 0, so W does not count
    mixingStage(s);
    // (0.4 + 0.4) + 0.3 = 1.1 -> 1, times 10; multiplying first would give 11.
    for (int c = 0; c < 320; ++c) ASSERT_EQ(layer(2)[320 * 119 + c], 10);
}

TEST_F(Mixing, EntriesReadAsUnsignedAndTheMixAsSigned) {
    // L0 = -1 reads as 4,294,967,295; 0.4 of it truncates to 1,717,986,918, and
    // times 2 wraps to a negative signed M.
    fill(bank::layer(0), 64000, [](int32_t) { return -1; });
    FrameSignals s = signalsAt(0, 1);
    s.spectrum[50] = 1.0f;
    mixingStage(s);
    const uint32_t M = 1717986918u * 2u;
    EXPECT_EQ(layer(2)[320 * 49 + 3], int32_t(uint32_t(int64_t(double(int32_t(M))))));
    EXPECT_LT(layer(2)[320 * 49 + 3], 0);
}

TEST_F(Mixing, HugeLevelsStayInsideTheBank) {
    numberPanorama();
    FrameSignals s = signalsAt(123, 65535);
    mixingStage(s);  // the column pattern would pass the bank's end; must not crash
    EXPECT_EQ(layer(5)[320 * 198 + 0], pano(0));
}

}  // namespace
