// The spectrum and level analysis and whole-file decoding, on synthetic
// samples and on Ogg Vorbis files made here.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bass/analysis.h"
#include "ogg_fixture.h"

namespace {

// Makes interleaved stereo. The frequency is given in cycles per 2048 frames, the length of the
// analysis window, so a whole number falls exactly on a bin and a fraction such as 57.3 leaks into
// its neighbours.
std::vector<float> sineFrames(size_t frames, double bin, float left, float right) {
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float v = float(std::sin(2.0 * M_PI * bin * double(i) / 2048.0 + 0.3));
        s[2 * i] = left * v;
        s[2 * i + 1] = right * v;
    }
    return s;
}

// The comparison is strict, so the lowest bin wins a tie and an all-zero spectrum gives 0.
size_t peakBin(const float* spectrum) {
    size_t best = 0;
    for (size_t k = 1; k < kSpectrumBins; ++k) {
        if (spectrum[k] > spectrum[best]) best = k;
    }
    return best;
}

// The amplitude must be the mean of left and right: 1.0 and 0.0 give 0.5, as in the case for bin
// 330.
struct SineCase {
    double bin;
    float left, right;
    float amplitude;  // of the mono mix; the bin reads it times the gain
};

class SpectrumOfSine : public ::testing::TestWithParam<SineCase> {};

TEST_P(SpectrumOfSine, PeaksInItsBinAtTheMonoAmplitude) {
    const SineCase c = GetParam();
    const std::vector<float> s = sineFrames(4096, c.bin, c.left, c.right);
    float spectrum[1024];
    analyseSpectrum(s.data(), 4096, 4096, spectrum);
    const float expected = c.amplitude * kSpectrumGain;
    EXPECT_EQ(peakBin(spectrum), size_t(c.bin));
    EXPECT_NEAR(spectrum[size_t(c.bin)], expected, 0.02f * expected);
    // The Hann window keeps the energy in the bin and its two neighbours.
    EXPECT_NEAR(spectrum[size_t(c.bin) + 1], 0.5f * expected, 0.01f * kSpectrumGain);
    // For a sine on a bin centre the Hann window leaves nothing beyond the direct neighbours, so
    // three bins away only rounding error may remain.
    EXPECT_LT(spectrum[size_t(c.bin) + 3], 1e-4f * kSpectrumGain);
}

// The names come from the bin cut to a whole number, and googletest needs them unique, so two
// cases must not share a bin. The highest bin, 1000, still leaves room for the read three bins
// above it.
INSTANTIATE_TEST_SUITE_P(Bins, SpectrumOfSine,
                         ::testing::Values(SineCase{6, 1.0f, 1.0f, 1.0f}, SineCase{93, 1.0f, 1.0f, 1.0f},
                                           SineCase{230, 0.5f, 0.5f, 0.5f}, SineCase{330, 1.0f, 0.0f, 0.5f},
                                           SineCase{1000, 0.25f, 0.25f, 0.25f}),
                         [](const auto& info) { return "bin" + std::to_string(int(info.param.bin)); });

TEST(Spectrum, IsLinearInTheAmplitude) {
    // A sine between bins and a chord of three, so every bin holds leakage
    // too: each bin must scale with the amplitude, not just the peak.
    std::vector<float> base = sineFrames(4096, 57.3, 0.5f, 0.3f);
    const std::vector<float> b = sineFrames(4096, 12, 0.2f, 0.2f), c = sineFrames(4096, 180.6, 0.1f, 0.05f);
    for (size_t i = 0; i < base.size(); ++i) base[i] += b[i] + c[i];
    float once[1024];
    analyseSpectrum(base.data(), 4096, 4096, once);
    // Makes sure there is a real signal; otherwise an analysis that returned zeros would pass
    // every comparison below.
    ASSERT_GT(once[57], 0.1f * kSpectrumGain);
    for (const float factor : {2.0f, 0.5f, 3.0f, 0.1f}) {
        // Each factor scales a fresh copy of the base, so the factors do not multiply up from one
        // pass to the next.
        std::vector<float> scaled(base);
        for (float& v : scaled) v *= factor;
        float spectrum[1024];
        analyseSpectrum(scaled.data(), 4096, 4096, spectrum);
        for (size_t k = 0; k < kSpectrumBins; ++k) {
            // Powers of two scale every float operation exactly.
            if (factor == 2.0f || factor == 0.5f) ASSERT_EQ(spectrum[k], factor * once[k]) << "bin " << k;
            else ASSERT_NEAR(spectrum[k], factor * once[k], 1e-5f * kSpectrumGain) << "x" << factor << " bin " << k;
        }
    }
}

TEST(Spectrum, SilenceReadsZeroEverywhere) {
    const std::vector<float> s(4096 * 2, 0.0f);
    // The array starts uninitialised, so the check below also shows that all 1024 bins are
    // written.
    float spectrum[1024];
    analyseSpectrum(s.data(), 4096, 4096, spectrum);
    for (float v : spectrum) ASSERT_EQ(v, 0.0f);
}

TEST(Spectrum, LooksOnlyAtThe2048FramesBeforeEnd) {
    // Sine in [0, 2048), silence after: the window ending at 2048 holds all
    // of it, the one ending at 4096 none of it.
    std::vector<float> s = sineFrames(4096, 93, 1.0f, 1.0f);
    // Frame 2048 starts at float 4096, as each frame holds two samples.
    for (size_t i = 2048 * 2; i < s.size(); ++i) s[i] = 0.0f;
    float spectrum[1024];
    analyseSpectrum(s.data(), 4096, 2048, spectrum);
    EXPECT_NEAR(spectrum[93], kSpectrumGain, 0.02f * kSpectrumGain);
    analyseSpectrum(s.data(), 4096, 4096, spectrum);
    // Exact zero is right here: the window covers frames 2048 to 4095, all of them cleared, so
    // even one frame read too early would show.
    EXPECT_EQ(spectrum[93], 0.0f);
}

TEST(Spectrum, FramesBeforeTheStartAndPastTheDataAreSilence) {
    const std::vector<float> s = sineFrames(2048, 93, 1.0f, 1.0f);
    float full[1024], early[1024], late[1024];
    analyseSpectrum(s.data(), 2048, 2048, full);
    analyseSpectrum(s.data(), 2048, 1024, early);  // 1024 frames of silence, then the first half
    analyseSpectrum(s.data(), 2048, 3072, late);   // the second half, then silence
    EXPECT_NEAR(full[93], kSpectrumGain, 0.02f * kSpectrumGain);
    // Half the window's weight holds the tone: half the magnitude.
    EXPECT_NEAR(early[93], 0.5f * kSpectrumGain, 0.02f * kSpectrumGain);
    EXPECT_NEAR(late[93], 0.5f * kSpectrumGain, 0.02f * kSpectrumGain);
    // With the end at 0 the window lies wholly before the first frame, so nothing but silence is
    // left to analyse.
    analyseSpectrum(s.data(), 2048, 0, early);
    for (float v : early) ASSERT_EQ(v, 0.0f);
}

// The pairs sit on both sides of the steps: 0.0078125 x 128 is exactly 1, while 0.0078 x 128 =
// 0.9984 is cut to 0, and 0.999 x 128 = 127.87 is cut to 127. Peaks above 1.0 stay at 128, and the
// sign does not matter.
TEST(Level, ScalesThePeakAsTrunc128TimesPeakUpTo128) {
    const struct {
        float peak;
        uint32_t level;
    } cases[] = {{0.0f, 0},        {0.0078125f, 1},    {0.0078f, 0},   {0.2734375f, 35}, {0.28125f, 36},
                 {0.5f, 64},       {0.999f, 127},      {1.0f, 128},    {1.7f, 128},      {-0.5f, 64},
                 {-1.0f, 128}};
    for (const auto& c : cases) {
        std::vector<float> s(1000 * 2, 0.0f);
        // The two peaks lie in different frames, so each channel has to be searched by itself.
        // Both are inside the window, which covers frames 118 to 999.
        s[2 * 500] = c.peak;      // left
        s[2 * 700 + 1] = c.peak;  // right
        EXPECT_EQ(analyseLevel(s.data(), 1000, 1000), c.level | c.level << 16) << "peak " << c.peak;
    }
}

TEST(Level, LeftInTheLowWordRightInTheHighWord) {
    std::vector<float> s(882 * 2, 0.0f);
    // Index 10 is the left sample of frame 5 and index 21 the right sample of frame 10.
    s[10] = 0.25f;      // left, 32
    s[21] = -0.75f;     // right, 96
    EXPECT_EQ(analyseLevel(s.data(), 882, 882), 32u | 96u << 16);
}

TEST(Level, LooksOnlyAtThe882FramesBeforeEnd) {
    std::vector<float> s(3000 * 2, 0.0f);
    s[2 * 1000] = 1.0f;
    const struct {
        // The window is [end - 882, end) and the spike is at frame 1000. An end of 1001 has it as
        // the last frame and 1882 as the first; 1000 and 1883 each miss it by one. An end of 5000
        // puts the window wholly past the data.
        size_t end;
        uint32_t left;
    } cases[] = {{1000, 0}, {1001, 128}, {1882, 128}, {1883, 0}, {5000, 0}};
    for (const auto& c : cases) EXPECT_EQ(analyseLevel(s.data(), 3000, c.end), c.left) << "end " << c.end;
    EXPECT_EQ(analyseLevel(s.data(), 3000, 0), 0u);
    EXPECT_EQ(analyseLevel(s.data(), 0, 500), 0u);
}

// Every test gets its own directory, removed with all its files afterwards, also when an assertion
// has failed.
class DecodeTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(DecodeTest, DecodesTheWholeFileAndItsSineReadsBack) {
    StereoSamples s = silence(1.0);
    addSine(s, 93, 1.0f, 0.0, 1.0);
    writeOggVorbis(dir + "/sine.ogg", s);
    DecodedAudio audio;
    ASSERT_TRUE(decodeOggFile((dir + "/sine.ogg").c_str(), audio));
    // The count must be exact although Vorbis codes in blocks: no padding may be left at the end.
    EXPECT_EQ(audio.frames(), 44100u);
    float spectrum[1024];
    // The window covers frames 27952 to 29999, well away from both ends of the tone.
    analyseSpectrum(audio.samples.data(), audio.frames(), 30000, spectrum);
    EXPECT_EQ(peakBin(spectrum), 93u);
    EXPECT_NEAR(spectrum[93], kSpectrumGain, 0.02f * kSpectrumGain);
}

TEST_F(DecodeTest, MonoFilesComeOutOnBothChannels) {
    StereoSamples s = silence(0.5);
    addSine(s, 40, 0.5f, 0.0, 0.5);
    writeOggVorbis(dir + "/mono.ogg", s, 1);
    DecodedAudio audio;
    ASSERT_TRUE(decodeOggFile((dir + "/mono.ogg").c_str(), audio));
    ASSERT_EQ(audio.frames(), 22050u);
    // The channels must match exactly, as both come from the same decoded sample; only the level
    // below needs a tolerance for the lossy coding.
    for (size_t i = 0; i < audio.frames(); ++i) ASSERT_EQ(audio.samples[2 * i], audio.samples[2 * i + 1]);
    const uint32_t level = analyseLevel(audio.samples.data(), audio.frames(), 10000);
    EXPECT_NEAR(double(level & 0xFFFF), 64.0, 2.0);
}

TEST_F(DecodeTest, RefusesEveryFileItCannotPlayInFull) {
    StereoSamples s = silence(1.0);
    addSine(s, 93, 0.5f, 0.0, 1.0);
    const std::string good = dir + "/good.ogg";
    writeOggVorbis(good, s);
    const auto size = std::filesystem::file_size(good);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir + "/empty.ogg", std::ios::binary);
    // Each temporary stream is closed at the end of its statement, so the file is complete on disk
    // before it is decoded.
    std::ofstream(dir + "/cut-in-headers.ogg", std::ios::binary) << bytes.substr(0, 200);
    std::ofstream(dir + "/cut-in-audio.ogg", std::ios::binary) << bytes.substr(0, size * 2 / 3);
    std::ofstream(dir + "/garbage.ogg", std::ios::binary) << std::string(5000, 'k');

    DecodedAudio audio;
    // The good file fills audio first, so the frame counts of 0 below also show that a refused
    // file clears what an earlier decode left there.
    ASSERT_TRUE(decodeOggFile(good.c_str(), audio));
    // Other rates are resampled, not refused: the format tests cover them.
    for (const char* name : {"missing.ogg", "empty.ogg", "cut-in-headers.ogg", "cut-in-audio.ogg", "garbage.ogg"}) {
        EXPECT_FALSE(decodeOggFile((dir + "/" + name).c_str(), audio)) << name;
        EXPECT_EQ(audio.frames(), 0u) << name;
    }
}

}  // namespace
