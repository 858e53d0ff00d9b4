// Per-frame cost of renderFrame in the web build, run by node, on every path
// the build has (reference, and SSE2 on wasm SIMD): the real art and the
// show's own signals (the music analysed at 12 frames a second of show time),
// played through in order. Google Benchmark has no wasm build here, so this is
// a plain timing loop; the paths alternate within one run, rounds apart, as
// the machine's speed drifts.
//   node node_render_bench.js [FRAMES] [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/frame_signals.h"
#include "audio/signals.h"
#include "bass/analysis.h"
#include "render/render_frame.h"
#include "render/render_path.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    loadAssets();
    DecodedAudio music;
    if (!decodeOggFile(KX52_MUSIC, music)) {
        std::fprintf(stderr, "node_render_bench: cannot decode %s\n", KX52_MUSIC);
        return 1;
    }
    std::vector<FrameSignals> show;
    SignalRandom random;
    FrameSignals sig;
    for (int32_t ms = 0; ms <= 334000; ms += 83) {
        const size_t at = size_t(int64_t{ms} * kSampleRate / 1000);
        analyseSpectrum(music.samples.data(), music.frames(), at, sig.spectrum);
        cleanSpectrum(sig.spectrum, 0);
        deriveSignals(sig, ms, levelFromWord(analyseLevel(music.samples.data(), music.frames(), at)), random);
        show.push_back(sig);
    }
    std::vector<uint32_t> out(64000);
    uint32_t sink = 0;
    for (int r = 0; r < rounds; ++r)
        for (RenderPath path : kRenderPaths) {
            if (!useRenderPath(path)) continue;
            for (int i = 0; i < 20; ++i) renderFrame(out.data(), show[i]);  // warm up
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) {
                renderFrame(out.data(), show[i % show.size()]);
                sink += out[i % 63680];
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            std::printf("round %d %-9s %8.3f ms/frame  %7.1f frames/s\n", r + 1, renderPathName(path),
                        took.count() / frames, frames * 1000.0 / took.count());
        }
    std::printf("(checksum %u)\n", sink);
    return 0;
}
