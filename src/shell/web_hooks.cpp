#include "shell/web_hooks.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/signals.h"
#include "render/plane_bank.h"
#include "render/render_frame.h"

ShowRun& webShow() {
    static ShowRun* run = new ShowRun;  // never destroyed: the page holds it until reloaded
    return *run;
}

double kx52_signal(int which) {
    const FrameSignals& s = webShow().signals();
    switch (which) {
    case 0: return s.elapsedTime;
    case 1: return s.level;
    case 2: return s.cardSelector;
    case 3: return s.stripIndex;
    case 4: {
        double sum = 0;
        for (float bin : s.spectrum) sum += bin;
        return sum;
    }
    default: return 0;
    }
}

namespace {

// Every level from silence to the loudest the mixing stage takes, both
// blink halves, a spectrum that changes each frame and, through
// deriveSignals, loud frames that draw new selectors.
void madeUpSignals(int frame, FrameSignals& s, SignalRandom& random) {
    const int32_t level = (frame * 37) % (kMaxLevel + 1);
    for (int i = 0; i < 1024; ++i) s.spectrum[i] = static_cast<float>(((i * 7 + frame * 13) % 101) * 0.0025);
    deriveSignals(s, frame * 1023, level, random);
}

}  // namespace

double kx52_render_bench(int frames) {
    // The bench draws through the bank the show draws through: keep it aside.
    std::vector<int32_t> kept(planeBank, planeBank + bank::kSize);
    std::vector<int32_t> keptRows(rowStart, rowStart + 200);
    loadAssets();
    std::vector<uint32_t> out(320 * 200);
    FrameSignals signals;
    SignalRandom random;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        madeUpSignals(i, signals, random);
        renderFrame(out.data(), signals);
    }
    const auto end = std::chrono::steady_clock::now();
    std::memcpy(planeBank, kept.data(), kept.size() * sizeof(int32_t));
    std::memcpy(rowStart, keptRows.data(), keptRows.size() * sizeof(int32_t));
    return std::chrono::duration<double, std::milli>(end - start).count();
}
