// Per-frame cost of the renderer and of each stage, on a bank filled with
// asset-like values (white grounds, dark marks) and a mid-loud signal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/frame_signals.h"
#include "render/plane_bank.h"
#include "render/render_frame.h"
#include "render/stages.h"

namespace {

struct Setup {
    std::vector<uint32_t> out = std::vector<uint32_t>(64000);
    FrameSignals sig;
    Setup() {
        uint32_t s = 1;
        for (int32_t i = 0; i < bank::kSize; ++i) {
            s = s * 1664525u + 1013904223u;
            planeBank[i] = (s >> 28) < 3 ? int32_t(s >> 24) : 255;
        }
        for (int y = 0; y < 200; ++y) rowStart[y] = 898 * y;
        for (int i = 0; i < 1024; ++i) sig.spectrum[i] = float(0.3 + 0.3 * std::sin(i * 0.1));
        sig.level = 60;
        sig.doubledLevel = 120;
        sig.levelScale = 60.0f / 64.0f;
        sig.stripIndex = 5;
    }
    void frame(int n) {
        sig.elapsedTime = n * 16;
        sig.blinkOffset = sig.elapsedTime & 2048;
        sig.mixVariant = (n & 1) * 4;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_renderFrame(benchmark::State& state) {
    auto& s = setup();
    int n = 0;
    for (auto _ : state) {
        s.frame(n++);
        renderFrame(s.out.data(), s.sig);
        benchmark::DoNotOptimize(s.out.data());
    }
}

void BM_rotation(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) rotationStage(16 * n++);
}

void BM_mixing(benchmark::State& state) {
    auto& s = setup();
    int n = 0;
    for (auto _ : state) {
        s.frame(n++);
        mixingStage(s.sig);
    }
}

void BM_composition(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        composePicture(s.out.data(), s.sig, tintWord(s.sig.spectrum));
        benchmark::DoNotOptimize(s.out.data());
    }
}

void BM_captionBand(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        captionBand(s.out.data(), s.sig, tintWord(s.sig.spectrum));
        benchmark::DoNotOptimize(s.out.data());
    }
}

}  // namespace

BENCHMARK(BM_renderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mixing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_composition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_captionBand)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
