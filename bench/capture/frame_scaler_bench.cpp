// One frame through the capture's scaler, on a noisy picture like the show's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scale/frame_scaler.h"

namespace {

void scaleFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> picture(320 * 200);
    uint32_t seed = 1;
    // Unsigned overflow wraps, so the sequence repeats exactly in each run. The shift drops the
    // low 8 bits and leaves a 24-bit colour with a zero top byte: the first pixel is 1015568748 >>
    // 8 = 3967065.
    for (uint32_t& p : picture) p = (seed = seed * 1664525u + 1013904223u) >> 8;
    FrameScaler scaler(320, 200, w, h);
    std::vector<uint8_t> frame(scaler.frameBytes());
    for (auto _ : state) {
        scaler.scale(picture.data(), frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// From 320 x 200 these scale by 4 x 4.8, exactly 4 x 4, and 4.5 x 5.4.
BENCHMARK(scaleFrame)->Args({1280, 960})->Args({1280, 800})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);
