// Every fast path this CPU runs against the reference stages, frame after
// frame: from the same bank, each path must leave the same output words and
// the same layers 0 to 7 as the reference. Signals vary the way the show's do
// (levels 0 to 450, every card selector and strip, both blink offsets, the
// times at which the glow's corners reach gap E), and a stress set of extreme
// values drives every fallback of the fast paths to the scalar arithmetic.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "bank_fixture.h"
#include "render/reference/stages.h"
#include "render/render_frame.h"
#include "render/render_path.h"

namespace {

constexpr int32_t kLayers = 8 * bank::kLayerSize;

struct Rng {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    uint32_t below(uint32_t n) { return uint32_t((uint64_t{next()} * n) >> 32); }
    bool chance(uint32_t percent) { return below(100) < percent; }
};

// Art-like regions: mostly white with dark marks, as the show's images are;
// `wild` also puts arbitrary 32-bit words into them.
void fillSyntheticArt(Rng& g, bool wild) {
    auto region = [&](int32_t base, int32_t n, uint32_t whitePercent) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t v = g.chance(whitePercent) ? 255 : int32_t(g.next() >> 24);
            if (wild && g.chance(10)) v = int32_t(g.next());
            planeBank[base + i] = v;
        }
    };
    region(bank::kCard2, 64000, 90);
    region(bank::kCard1, 64000, 90);
    region(bank::kCard3, 64000, 90);
    region(bank::kRibbon, 640000, 95);
    region(bank::kPanorama, bank::kPanoramaEntries, 20);
    region(bank::kStrips, bank::kStripCount * bank::kStripSize, 80);
    region(bank::kGlow, 64000, 3);
    for (int32_t y = 0; y < 200; ++y) rowStart[y] = 898 * y;
}

float levelScaleOf(int32_t level) { return float((double(uint32_t(level)) + 1e-18) * 0.015625); }

void setLevel(FrameSignals& s, int32_t level, Rng& g) {
    s.level = level;
    s.levelScale = levelScaleOf(level);
    s.doubledLevel = 2 * level;
    // Both mixes at every level, not only the loud ones the show gives them.
    s.mixVariant = g.chance(50) ? 4 : 0;
}

// Any card and caption strip.
void anySelectors(FrameSignals& s, Rng& g) {
    s.cardSelector = int32_t(g.below(5));
    s.stripIndex = int32_t(g.below(38));
}

void showLikeSpectrum(FrameSignals& s, Rng& g, int frame) {
    for (int i = 0; i < 1024; ++i)
        s.spectrum[i] = float(std::fabs(std::sin(frame * 0.05 + i * 0.37)) * (i < 200 ? 0.8 : 0.3) * (g.below(1000) / 700.0));
}

// Values around every bound the fast paths rely on, and far beyond them.
float extremeValue(Rng& g) {
    static const float values[] = {
        -1e20f, -3e38f, 3e38f, 1e20f, -1.0f, 0.0f, -0.0f, 1e-40f, -1e-42f, 1.4e-45f, 0.5f, 1.0f,
        262143.98f, 262144.0f, 524287.97f, 524288.0f, 65535.99f, 65536.0f, 1e6f, 4294967296.0f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
    };
    if (g.chance(30)) return float(g.below(1000)) / 999.0f;
    return values[g.below(sizeof values / sizeof values[0])];
}

struct Differential : ::testing::Test {
    std::vector<RenderPath> fast;
    std::vector<int32_t> before = std::vector<int32_t>(kLayers), expected = std::vector<int32_t>(kLayers);
    std::vector<uint32_t> out = std::vector<uint32_t>(64000), expectedOut = std::vector<uint32_t>(64000);
    int32_t* layers = planeBank + bank::kLayer0;

    void SetUp() override {
        std::fill(planeBank, planeBank + bank::kSize, 0);
        for (RenderPath p : kRenderPaths)
            if (p != RenderPath::reference && renderPathRuns(p)) fast.push_back(p);
        if (fast.empty()) GTEST_SKIP() << "no fast path runs on this CPU";
    }
    void TearDown() override { useRenderPath(bestRenderPath()); }

    // One frame on the reference, then on each fast path from the same bank.
    // Returns false after reporting the first differing word.
    bool frame(const FrameSignals& sig, int n) {
        std::memcpy(before.data(), layers, sizeof(int32_t) * kLayers);
        std::fill(expectedOut.begin(), expectedOut.end(), 0xDEADBEEFu);
        reference::renderFrame(expectedOut.data(), sig);
        std::memcpy(expected.data(), layers, sizeof(int32_t) * kLayers);
        for (RenderPath p : fast) {
            std::memcpy(layers, before.data(), sizeof(int32_t) * kLayers);
            std::fill(out.begin(), out.end(), 0xDEADBEEFu);
            useRenderPath(p);
            renderFrame(out.data(), sig);
            if (!same(p, n, sig)) return false;
        }
        return true;
    }

    bool same(RenderPath p, int n, const FrameSignals& sig) {
        const std::string where = std::string(renderPathName(p)) + " frame " + std::to_string(n) + " elapsed " +
                                  std::to_string(sig.elapsedTime) + " level " + std::to_string(sig.level) +
                                  " variant " + std::to_string(sig.mixVariant);
        if (std::memcmp(out.data(), expectedOut.data(), out.size() * 4) != 0) {
            size_t i = 0;
            while (out[i] == expectedOut[i]) ++i;
            ADD_FAILURE() << where << ": output word " << i << " is " << out[i] << ", reference " << expectedOut[i];
            return false;
        }
        if (std::memcmp(layers, expected.data(), sizeof(int32_t) * kLayers) != 0) {
            size_t i = 0;
            while (layers[i] == expected[i]) ++i;
            ADD_FAILURE() << where << ": layer " << i / 64000 << " entry " << i % 64000 << " is " << layers[i]
                          << ", reference " << expected[i];
            return false;
        }
        return true;
    }
};

// The show's own images, levels as the level word gives them (0 to 128), and
// frames 16 or 17 ms apart through the show's length.
TEST_F(Differential, ShowArtAndShowLikeSignals) {
    loadAssets();
    Rng g{1};
    FrameSignals s;
    int32_t t = 0;
    for (int n = 0; n < 3000; ++n) {
        t += 16 + int32_t(g.below(2)) + (n % 500 == 499 ? 60000 : 0);
        s.elapsedTime = t % 334000;
        s.blinkOffset = s.elapsedTime & 2048;
        showLikeSpectrum(s, g, n);
        setLevel(s, int32_t(g.below(129)), g);
        if (s.level > 35) {
            s.cardSelector = s.level & 4;
            s.stripIndex = int32_t(g.below(38));
        }
        if (g.chance(3)) s.cardSelector = s.cardSelector == 0 ? 2 : s.cardSelector - 1;  // Down
        ASSERT_TRUE(frame(s, n));
    }
}

// Synthetic art, any level up to 450, every selector and strip, both offsets.
TEST_F(Differential, LevelsUpTo450AndEverySelector) {
    Rng g{2};
    fillSyntheticArt(g, false);
    FrameSignals s;
    for (int n = 0; n < 2500; ++n) {
        s.elapsedTime = int32_t(g.below(334000));
        s.blinkOffset = g.chance(50) ? 2048 : 0;
        showLikeSpectrum(s, g, n);
        setLevel(s, n < 451 ? n : int32_t(g.below(451)), g);
        anySelectors(s, g);
        ASSERT_TRUE(frame(s, n));
    }
}

// Around 6,050 and 9,400 ms, and their returns every 2*pi*3000 ms, the glow's
// turned corners read the two entries before the glow.
TEST_F(Differential, TimesWhenTheGlowCornersReachGapE) {
    Rng g{3};
    fillSyntheticArt(g, false);
    FrameSignals s;
    for (int n = 0; n < 2500; ++n) {
        const int32_t centre = (n & 1) ? 9400 : 6050;
        const int32_t turn = int32_t(std::lround(2 * M_PI * 3000 * double(g.below(17))));
        s.elapsedTime = centre + turn + int32_t(g.below(401)) - 200;
        s.blinkOffset = s.elapsedTime & 2048;
        showLikeSpectrum(s, g, n);
        setLevel(s, int32_t(g.below(451)), g);
        anySelectors(s, g);
        ASSERT_TRUE(frame(s, n));
    }
}

// Elapsed times anywhere in the 32-bit range, negative ones included, as a
// clock that wraps would give.
TEST_F(Differential, ElapsedTimesAcrossTheWholeRange) {
    Rng g{4};
    fillSyntheticArt(g, false);
    FrameSignals s;
    for (int n = 0; n < 2000; ++n) {
        s.elapsedTime = int32_t(g.next());
        s.blinkOffset = s.elapsedTime & 2048;
        showLikeSpectrum(s, g, n);
        setLevel(s, int32_t(g.below(451)), g);
        anySelectors(s, g);
        ASSERT_TRUE(frame(s, n));
    }
}

// Bins and level scales from -3e38 to 3e38, denormals, infinities and NaN;
// doubled levels outside 0..900; art with arbitrary 32-bit words. These
// reach every bound the fast paths check and take each scalar fallback.
TEST_F(Differential, ExtremeSignalsAndArt) {
    Rng g{5};
    fillSyntheticArt(g, true);
    FrameSignals s;
    for (int n = 0; n < 1500; ++n) {
        s.elapsedTime = int32_t(g.below(40000));
        s.blinkOffset = g.chance(50) ? 2048 : 0;
        const bool wholeSpectrum = g.chance(50);
        for (int i = 0; i < 1024; ++i)
            s.spectrum[i] = wholeSpectrum || g.chance(5) ? extremeValue(g) : float(g.below(1000)) / 999.0f;
        setLevel(s, int32_t(g.below(451)), g);
        if (g.chance(25)) s.levelScale = extremeValue(g);
        if (g.chance(10)) s.doubledLevel = g.chance(50) ? 902 + int32_t(g.below(5000)) : -1 - int32_t(g.below(100));
        anySelectors(s, g);
        ASSERT_TRUE(frame(s, n));
    }
}

}  // namespace
