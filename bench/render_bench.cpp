// Per-frame cost of the renderer and of each stage on every path this CPU
// runs, on the real art and the show's own signals: the music decoded and
// analysed at 12 frames a second of show time, played through in order.
// Paths are compared within one run; the machine's speed drifts between runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/frame_signals.h"
#include "audio/signals.h"
#include "bass/analysis.h"
#include "render/render_frame.h"
#include "render/render_path.h"
#include "render/stages.h"

namespace {

constexpr int32_t kShowMs = 334000;
constexpr int32_t kStepMs = 83;  // every fifth frame of a 60 Hz show

struct Show {
    std::vector<FrameSignals> frames;
    std::vector<uint32_t> out = std::vector<uint32_t>(64000);
    size_t next = 0;

    Show() {
        loadAssets();
        DecodedAudio music;
        if (!decodeOggFile(KX52_MUSIC, music)) {
            std::fprintf(stderr, "render_bench: cannot decode %s\n", KX52_MUSIC);
            std::exit(1);
        }
        SignalRandom random;
        FrameSignals sig;
        for (int32_t ms = 0; ms <= kShowMs; ms += kStepMs) {
            const size_t at = size_t(int64_t{ms} * kSampleRate / 1000);
            analyseSpectrum(music.samples.data(), music.frames(), at, sig.spectrum);
            cleanSpectrum(sig.spectrum, 0);
            deriveSignals(sig, ms, levelFromWord(analyseLevel(music.samples.data(), music.frames(), at)), random);
            frames.push_back(sig);
        }
    }
    const FrameSignals& advance() {
        const FrameSignals& s = frames[next];
        next = (next + 1) % frames.size();
        return s;
    }
};

Show& show() {
    static Show s;
    return s;
}

// Each benchmark runs on its own path and leaves the best one chosen.
template <class F>
void onPath(benchmark::State& state, RenderPath path, F f) {
    Show& s = show();
    useRenderPath(path);
    for (auto _ : state) {
        f(s, s.advance());
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    useRenderPath(bestRenderPath());
}

void registerAll() {
    struct Stage {
        const char* name;
        void (*run)(Show&, const FrameSignals&);
    };
    const Stage stages[] = {
        {"renderFrame", [](Show& s, const FrameSignals& f) { renderFrame(s.out.data(), f); }},
        {"rotation", [](Show&, const FrameSignals& f) { rotationStage(f.elapsedTime); }},
        {"mixing", [](Show&, const FrameSignals& f) { mixingStage(f); }},
        {"composition", [](Show& s, const FrameSignals& f) { composePicture(s.out.data(), f, tintWord(f.spectrum)); }},
        {"captionBand", [](Show& s, const FrameSignals& f) { captionBand(s.out.data(), f, tintWord(f.spectrum)); }},
    };
    for (const Stage& stage : stages)
        for (RenderPath path : kRenderPaths) {
            if (!renderPathRuns(path)) continue;
            const std::string name = std::string(stage.name) + "/" + renderPathName(path);
            auto run = stage.run;
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { onPath(st, path, run); })
                ->Unit(benchmark::kMicrosecond);
        }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("render path chosen on this CPU: %s\n", renderPathName(bestRenderPath()));
    show();  // decode and analyse before any timing
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
