// Frames per second of the show's pass without the music: the renderer
// drawing into the console's surface, the copy, the present and the key
// drain, on whatever display DISPLAY names. run_loop_bench.sh starts a
// virtual one and turns vertical sync off, so this is the loop's own speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/frame_signals.h"
#include "ptc/ptc.h"
#include "render/render_frame.h"
#include "scale/picture_scaler.h"

namespace {

// Signals that move like music: a spectrum, a level swinging through loud
// and quiet, a clock of about 60 frames a second.
void fakeSignals(FrameSignals& s, int n) {
    s.elapsedTime = n * 16;
    s.blinkOffset = s.elapsedTime & 2048;
    for (int i = 0; i < 1024; ++i) s.spectrum[i] = float(0.3 + 0.3 * std::sin(i * 0.1 + n * 0.05));
    s.level = 20 + (n * 7) % 60;
    s.levelScale = float((s.level + 1e-18) * 0.015625);
    s.doubledLevel = 2 * s.level;
    s.mixVariant = s.level > 35 ? s.level & 4 : 0;
    if (s.level > 35) s.cardSelector = s.level & 4;
    s.stripIndex = (n / 50) % 38;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The show's pass over a console opened as the show opens it. Arg 0:
// windowed output; 1: full screen (a window manager makes it real). Paced:
// no faster than `fps` frames a second, as a display's refresh would hold it
// (0: unpaced). Counts frames per second, and the whole process's CPU (the
// rasteriser's threads included) per second and per frame.
void showPass(benchmark::State& state, int fps) {
    static bool loaded = false;
    if (!loaded) loadAssets();
    loaded = true;

    ptc::Console console;
    ptc::Format format(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
    console.option(state.range(0) != 0 ? "fullscreen output" : "windowed output");
    console.option("hide cursor");
    console.open("kx52", 320, 200, format, 0);
    ptc::Surface surface(console.width(), console.height(), format);
    FrameSignals signals;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpuStart = processSeconds();
    int n = 0;
    for (auto _ : state) {
        if (fps > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * n / fps));
        fakeSignals(signals, n++);
        renderFrame(static_cast<uint32_t*>(surface.lock()), signals);
        surface.unlock();
        surface.copy(console);
        console.update();
        while (console.key()) console.read();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
    const double cpu = processSeconds() - cpuStart;
    state.counters["cpu%"] = 100.0 * cpu / wall;
    // Steadier than the rate on a busy machine, which shares its cores.
    state.counters["cpu_ms"] = 1000.0 * cpu / std::max(n, 1);
    console.close();
}

void BM_showPass(benchmark::State& state) { showPass(state, 0); }
BENCHMARK(BM_showPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// Ten seconds of show at 60 frames a second.
void BM_showAt60(benchmark::State& state) { showPass(state, 60); }
BENCHMARK(BM_showAt60)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// The renderer alone, into plain memory, to set the present's share apart.
void BM_renderOnly(benchmark::State& state) {
    static bool loaded = false;
    if (!loaded) loadAssets();
    loaded = true;
    static uint32_t out[320 * 200];
    FrameSignals signals;
    int n = 0;
    for (auto _ : state) {
        fakeSignals(signals, n++);
        renderFrame(out, signals);
        benchmark::DoNotOptimize(out);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_renderOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The console's scaling alone: the box full screen at 1920 x 1080, and the
// first window on a 1280 x 800 desktop.
void BM_scalePicture(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> picture(320 * 200);
    uint32_t seed = 1;
    for (uint32_t& p : picture) p = seed = seed * 1664525u + 1013904223u;
    PictureScaler scaler(320, 200, w, h);
    std::vector<uint32_t> out(size_t(w) * h);
    for (auto _ : state) {
        scaler.scale(picture.data(), out.data(), size_t(w) * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scalePicture)->Args({1440, 1080})->Args({640, 480})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
