// kx52-art-preview: what the show would draw with the committed art, driven
// by made-up music signals (a steady beat, a sliding spectrum), so the art
// can be judged in place. Not the show's signals and not a capture.
//
//   kx52-art-preview OUTDIR [FRAMES [EVERY]]
//
// Renders FRAMES frames (default 3000) at 30 per second of show time and
// writes every EVERY-th (default 250) as OUTDIR/frame-NNNNN.png.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/frame_signals.h"
#include "png.h"
#include "render/render_frame.h"

namespace {

// A beat every 500 ms that decays, over a slow swell; loud frames (above
// 35) set the card and strip selectors the way the music side does.
void fakeSignals(FrameSignals& s, int frame, uint32_t& random) {
    const int32_t t = frame * 33;
    const double beat = std::exp(-(t % 500) / 140.0);
    const double swell = 0.5 + 0.5 * std::sin(t * 0.00031);
    s.elapsedTime = t;
    s.blinkOffset = t & 2048;
    for (int i = 0; i < 1024; ++i) {
        const double shape = 0.22 * std::exp(-i / 45.0) + 0.004;
        const double ripple = 0.6 + 0.4 * std::sin(t * 0.004 + i * 0.13);
        s.spectrum[i] = static_cast<float>(shape * ripple * (0.4 + 0.6 * beat) * (0.5 + swell));
    }
    s.level = static_cast<int32_t>(12 + 70 * beat * (0.4 + 0.6 * swell));
    s.levelScale = static_cast<float>((s.level + 1e-18) * 0.015625);
    s.doubledLevel = 2 * s.level;
    s.mixVariant = 0;
    if (s.level > 35) {
        s.mixVariant = s.level & 4;
        s.cardSelector = s.level & 4;
        random = random * 214013u + 2531011u;
        s.stripIndex = static_cast<int32_t>((random >> 16) & 0x7FFF) % 38;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [FRAMES [EVERY]]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int frames = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int every = argc > 3 ? std::max(1, std::atoi(argv[3])) : 250;

    loadAssets();
    static FrameSignals signals;
    static uint32_t output[320 * 200];
    uint32_t random = 1;
    std::vector<uint8_t> rgb(320 * 200 * 3);
    for (int f = 0; f < frames; ++f) {
        fakeSignals(signals, f, random);
        renderFrame(output, signals);
        if (f % every != 0) continue;
        for (int i = 0; i < 320 * 200; ++i) {
            rgb[3 * i] = static_cast<uint8_t>(output[i] >> 16);
            rgb[3 * i + 1] = static_cast<uint8_t>(output[i] >> 8);
            rgb[3 * i + 2] = static_cast<uint8_t>(output[i]);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.png", f);
        if (!writePng(dir + name, 320, 200, rgb)) {
            std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
            return 1;
        }
        std::printf("frame %d: card selector %d, strip %d, level %d\n", f, signals.cardSelector,
                    signals.stripIndex, signals.level);
    }
    return 0;
}
