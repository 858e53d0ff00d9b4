// Whole-frame regression: a deterministic synthetic bank and signal sequence,
// hashed after chosen frames. The hashes were produced once by this test on
// the first implementation of the stages (run with the expected values empty
// and copied from the failure report) after the stage tests above all passed.
// Any change to the renderer's arithmetic or scan order changes them. Every
// path this machine runs must give them.
#include <cmath>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "render/render_frame.h"
#include "render/render_path.h"

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
};

struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    int32_t byte() { return int32_t(next() >> 24); }
};

// Asset-like contents: white grounds with dark marks, a mostly black glow.
void fillSyntheticBank() {
    Lcg g{12345};
    auto region = [&](int32_t base, int32_t n, int whitePercent) {
        for (int32_t i = 0; i < n; ++i)
            planeBank[base + i] = int32_t(g.next() % 100) < whitePercent ? 255 : g.byte();
    };
    region(bank::kCard2, 64000, 90);
    region(bank::kCard1, 64000, 90);
    region(bank::kCard3, 64000, 90);
    region(bank::kRibbon, 640000, 95);
    region(bank::kPanorama, bank::kPanoramaEntries, 20);
    for (int32_t i = 0; i < bank::kPanoramaEntries + 200; ++i) planeBank[bank::kPanorama + i] = 255 - planeBank[bank::kPanorama + i];
    region(bank::kStrips, 38 * 9600, 80);
    for (int32_t i = 0; i < 64000; ++i) planeBank[bank::kGlow + i] = g.next() % 100 < 3 ? g.byte() % 218 : 0;
}

FrameSignals signalsFor(int frame, Lcg& g, FrameSignals s) {
    s.elapsedTime = frame * 17 + (frame > 150 ? 20000 : 0);
    s.blinkOffset = s.elapsedTime & 2048;
    for (int i = 0; i < 1024; ++i) s.spectrum[i] = float(std::fabs(std::sin(frame * 0.1 + i * 0.37)) * (i < 200 ? 0.6 : 0.2));
    s.level = int32_t(g.next() % 129);
    s.levelScale = float((double(s.level) + 1e-18) * 0.015625);
    s.doubledLevel = 2 * s.level;
    s.mixVariant = s.level > 35 ? (s.level & 4) : 0;
    if (s.level > 35) {
        s.cardSelector = s.level & 4;
        s.stripIndex = int32_t(g.next() % 38);
    }
    if (frame % 40 == 39) s.cardSelector = (s.cardSelector + 2) % 3;  // as if Down were pressed
    return s;
}

struct Regression : ::testing::TestWithParam<RenderPath> {
    void SetUp() override {
        if (!useRenderPath(GetParam())) GTEST_SKIP() << "this CPU cannot run " << renderPathName(GetParam());
    }
    void TearDown() override { useRenderPath(bestRenderPath()); }
};

TEST_P(Regression, FramesMatchRecordedHashes) {
    std::fill(planeBank, planeBank + bank::kSize, 0);
    for (int y = 0; y < 200; ++y) rowStart[y] = 898 * y;
    fillSyntheticBank();

    std::vector<uint32_t> out(64000, 0);
    FrameSignals sig;
    Lcg g{777};
    const struct { int frame; uint64_t hash; } expected[] = {
        {1, 10690883875840697850ull},
        {2, 13532843962888529755ull},
        {30, 4530542110734079615ull},
        {151, 7081845170401380052ull},
        {400, 15306485546725594903ull},
    };
    int next = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        sig = signalsFor(frame, g, sig);
        renderFrame(out.data(), sig);
        if (frame == expected[next].frame) {
            Fnv h;
            h.add(out.data(), out.size() * 4);
            h.add(planeBank + bank::kLayer0, 8 * 64000 * 4);
            EXPECT_EQ(h.h, expected[next].hash) << "frame " << frame;
            ++next;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Regression,
                         ::testing::ValuesIn(kRenderPaths),
                         [](const auto& info) { return std::string(renderPathName(info.param)); });

}  // namespace
