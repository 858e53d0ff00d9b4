// Every Ogg Vorbis file libvorbisfile decodes plays, at any rate and channel
// count, chained links included: through the shared decoder (which the
// offline tools use) and through the live stream, both at 44,100 Hz stereo
// with the spectrum's bins at their frequencies. Fixtures: sox and oggenc.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "bass/music_decoder.h"
#include "bass/stream.h"
#include "ogg_fixture.h"

namespace {

struct Format {
    const char* name;
    int rate, channels;
    double seconds;
};

// A 1 kHz sine in every channel.
std::string makeSine(const std::string& dir, const Format& f) {
    const std::string path = dir + "/" + f.name + ".ogg";
    // oggenc picks a random serial number per file, as a chain needs; sox's own
    // Ogg writer gives every file the same one.
    const std::string rate = std::to_string(f.rate), channels = std::to_string(f.channels);
    const std::string cmd = "sox -n -r " + rate + " -c " + channels + " -b 16 -e signed-integer -t raw - synth " +
                            std::to_string(f.seconds) + " sine 1000 vol 0.5 | oggenc -Q -r -R " + rate + " -C " +
                            channels + " -B 16 -o " + path + " -";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
}

std::vector<float> decodeAll(const std::string& path, int& error) {
    MusicDecoder d;
    error = d.open(path.c_str());
    std::vector<float> all;
    if (error != kBassOk) return all;
    float chunk[2 * 1000];
    while (size_t n = d.read(chunk, 1000)) all.insert(all.end(), chunk, chunk + 2 * n);
    return all;
}

// The strongest spectrum bin of the 2048 frames ending at `end`.
size_t peakBin(const std::vector<float>& stereo, size_t end) {
    float spectrum[1024];
    analyseSpectrum(stereo.data(), stereo.size() / 2, end, spectrum);
    return size_t(std::max_element(spectrum + 1, spectrum + 1024) - spectrum);
}

constexpr size_t kBin1k = 46;  // 1000 Hz * 2048 / 44100 = 46.4

const Format kFormats[] = {
    {"r44100c2", 44100, 2, 1.0}, {"r8000c2", 8000, 2, 1.0}, {"r96000c2", 96000, 2, 1.0},
    {"r44100c6", 44100, 6, 1.0}, {"r22050c1", 22050, 1, 1.0}, {"r48000c6", 48000, 6, 0.3},
};

TEST(MusicFormats, EveryRateAndChannelCountDecodesTo44100StereoAtItsFrequency) {
    const std::string dir = makeTempDir();
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        int error = -1;
        const auto all = decodeAll(makeSine(dir, f), error);
        ASSERT_EQ(error, kBassOk);
        const double frames = double(all.size() / 2);
        EXPECT_NEAR(frames, f.seconds * 44100, 0.01 * f.seconds * 44100 + 64);
        const size_t middle = all.size() / 4;
        EXPECT_NEAR(double(peakBin(all, middle)), double(kBin1k), 1.0);
        // Mixed down without clipping, and both sides hear it.
        float peakL = 0, peakR = 0;
        for (size_t i = 0; i < all.size(); i += 2) peakL = std::max(peakL, std::abs(all[i])), peakR = std::max(peakR, std::abs(all[i + 1]));
        EXPECT_GT(peakL, 0.2f);
        EXPECT_GT(peakR, 0.2f);
        EXPECT_LE(peakL, 1.01f);
    }
}

TEST(MusicFormats, ChainedLinksOfDifferentFormatsFollowOneAnother) {
    const std::string dir = makeTempDir();
    // A short first link: vorbisfile's own scan of the chain once skipped it.
    const std::string a = makeSine(dir, {"a", 8000, 6, 1.0}), b = makeSine(dir, {"b", 96000, 1, 0.5});
    const std::string chained = dir + "/chained.ogg";
    ASSERT_EQ(std::system(("cat " + a + " " + b + " > " + chained).c_str()), 0);
    int error = -1;
    const auto all = decodeAll(chained, error);
    ASSERT_EQ(error, kBassOk);
    EXPECT_NEAR(double(all.size() / 2), 1.5 * 44100, 0.01 * 1.5 * 44100 + 128);
    // Both links are heard, at the same pitch.
    EXPECT_NEAR(double(peakBin(all, size_t(0.9 * 44100))), double(kBin1k), 1.0);
    EXPECT_NEAR(double(peakBin(all, size_t(1.45 * 44100))), double(kBin1k), 1.0);

    // A rewind starts the first link again with the same samples.
    MusicDecoder d;
    ASSERT_EQ(d.open(chained.c_str()), kBassOk);
    std::vector<float> first(2 * 30000), again(2 * 30000);
    ASSERT_EQ(d.read(first.data(), 30000), 30000u);
    ASSERT_TRUE(d.rewind());
    ASSERT_EQ(d.read(again.data(), 30000), 30000u);
    EXPECT_EQ(first, again);
}

TEST(MusicFormats, WhatIsNotOggVorbisIsRefusedWithOneReason) {
    const std::string dir = makeTempDir();
    const std::string text = dir + "/text.ogg", wav = dir + "/sine.wav";
    std::ofstream(text) << "not an Ogg Vorbis file";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 " + wav + " synth 0.2 sine 1000").c_str()), 0);
    for (const std::string& path : {text, wav}) {
        MusicDecoder d;
        EXPECT_EQ(d.open(path.c_str()), kBassErrorFileForm) << path;
        std::unique_ptr<Stream> s;
        EXPECT_EQ(Stream::open(path.c_str(), s), kBassErrorFileForm) << path;
    }
    EXPECT_STREQ(musicFileProblem(kBassErrorFileForm), "it is not an Ogg Vorbis file, or it is cut short");
    MusicDecoder d;
    EXPECT_EQ(d.open((dir + "/missing.ogg").c_str()), kBassErrorFileOpen);
}

// The live stream decodes the same files ahead into its ring, with the same
// samples the decoder gives.
TEST(MusicFormats, TheLiveStreamPlaysThemToo) {
    const std::string dir = makeTempDir();
    const std::string a = makeSine(dir, {"a", 8000, 6, 5.0}), b = makeSine(dir, {"b", 96000, 1, 0.5});
    const std::string chained = dir + "/chained.ogg";
    ASSERT_EQ(std::system(("cat " + a + " " + b + " > " + chained).c_str()), 0);
    for (const std::string& path : {a, b, chained}) {
        SCOPED_TRACE(path);
        int error = -1;
        const auto expected = decodeAll(path, error);
        ASSERT_EQ(error, kBassOk);
        std::unique_ptr<Stream> s;
        ASSERT_EQ(Stream::open(path.c_str(), s), kBassOk);
        std::vector<float> heard;
        float chunk[2 * 512];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (heard.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
            const uint32_t n = s->take(chunk, 512);
            if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            heard.insert(heard.end(), chunk, chunk + 2 * n);
        }
        EXPECT_EQ(heard, expected);
    }
}

}  // namespace
