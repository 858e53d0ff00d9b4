// What the music costs a frame: MusicPlayer::readSignals on the live layer
// (SDL's dummy driver, playing a made-up piece), and the analysis alone.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/music_player.h"
#include "bass/analysis.h"
#include "ogg_fixture.h"

namespace {

// The fixed seed gives each run the same samples. A frame is two interleaved floats, left then
// right, hence frames * 2.
std::vector<float> noise(size_t frames) {
    std::mt19937 random(52);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> s(frames * 2);
    for (float& v : s) v = sample(random);
    return s;
}

void BM_AnalyseSpectrum(benchmark::State& state) {
    const std::vector<float> s = noise(4096);
    float spectrum[1024];
    for (auto _ : state) {
        // With the end at 4096, the 2048-frame window covers frames 2048 to 4095, so none of it is
        // padded with silence.
        analyseSpectrum(s.data(), 4096, 4096, spectrum);
        benchmark::DoNotOptimize(spectrum);
    }
}
BENCHMARK(BM_AnalyseSpectrum);

void BM_AnalyseLevel(benchmark::State& state) {
    const std::vector<float> s = noise(4096);
    // Only the last 882 frames, 3214 to 4095, are scanned for the peak.
    for (auto _ : state) benchmark::DoNotOptimize(analyseLevel(s.data(), 4096, 4096));
}
BENCHMARK(BM_AnalyseLevel);

void BM_ReadSignals(benchmark::State& state) {
    const std::string dir = makeTempDir();
    const auto home = std::filesystem::current_path();
    // open() takes no path, so the piece is written into a temporary working directory; the old
    // one is kept to return to.
    std::filesystem::current_path(dir);
    StereoSamples music = silence(3.0);
    addSine(music, 93, 0.4f, 0.0, 3.0);
    addSine(music, 230, 0.3f, 1.0, 3.0);
    writeOggVorbis("kx52.ogg", music);
    // Must come before the player opens, as SDL reads the variable when its audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    MusicPlayer player;
    player.open();
    player.start();
    FrameSignals signals;
    for (auto _ : state) {
        player.readSignals(signals);
        benchmark::DoNotOptimize(signals);
    }
    player.stop();
    // Leave the directory before deleting it.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadSignals);

}  // namespace

BENCHMARK_MAIN();
