// The per-section figures on a made-up piece whose loud frames can be counted
// by hand, and the sections file reader.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "figures.h"

namespace {

// 10 s of a quiet 0.1 square wave (441 Hz); in the first 5 s a 0.5 burst of
// 4 show frames (2,940 sample frames) starts every 30 frames (0.5 s), the
// first at frame `offset`. Frame k looks at samples [735k - 882, 735k), so a
// burst starting at frame m overlaps frames m+1 .. m+5: 5 loud frames each.
DecodedAudio burstsThenQuiet(size_t offset = 0) {
    DecodedAudio a;
    const size_t frames = 10 * kSampleRate;
    a.samples.resize(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        float v = 0.1f * float(i % 100 < 50 ? 1 : -1);
        const size_t burstFrame = (i / kFrameHop + 30 - offset) % 30;
        if (i < 5 * size_t(kSampleRate) && burstFrame < 4) v *= 5;
        a.samples[2 * i] = v;
        a.samples[2 * i + 1] = 0.25f * v;
    }
    return a;
}

TEST(SectionFigures, CountsLoudFramesOnTheBeatsAndNoneInTheQuiet) {
    const DecodedAudio a = burstsThenQuiet();
    const std::vector<FrameView> view = viewPiece(a);
    ASSERT_EQ(view.size(), 601u);  // frames 0..600, the last at exactly 10 s
    const SectionFigures loud = sectionFigures(a, view, {"hits", 0, 5, "main"}, 0.5);
    EXPECT_EQ(loud.frames, 300u);
    EXPECT_DOUBLE_EQ(loud.loudShare, 50.0 / 300);  // 10 bursts x 5 frames
    EXPECT_DOUBLE_EQ(loud.onBeatShare, 1.0);       // all within 100 ms of a burst's start
    EXPECT_EQ(loud.loudMoments, 10u);
    EXPECT_EQ(loud.longestMoment, 5u);
    EXPECT_EQ(loud.maxLevel, 64u);                 // 0.5 * 128
    EXPECT_FLOAT_EQ(loud.peak, 0.5f);
    const SectionFigures quiet = sectionFigures(a, view, {"rest", 5, 10, "intro"}, 0.5);
    EXPECT_EQ(quiet.frames, 300u);
    EXPECT_EQ(quiet.loudShare, 0.0);
    EXPECT_EQ(quiet.loudMoments, 0u);
    EXPECT_EQ(quiet.maxLevel, 12u);                // 0.1 * 128, truncated
    EXPECT_FLOAT_EQ(quiet.peak, 0.1f);
    // A 441 Hz square wave: its odd harmonics fill the band 0..199, and the
    // quietest second is no quieter than the mean of a steady tone allows.
    EXPECT_GT(quiet.mean[3], 1e-3 * kSpectrumGain);
    EXPECT_NEAR(quiet.quietest[3], quiet.mean[3], 0.05 * quiet.mean[3]);
}

TEST(CaptionTimes, AreTheQuietStretchesBetweenLoudFrames) {
    // Ten bursts of 5 loud frames, 30 frames apart: nine stretches of 25
    // quiet frames between them; the quiet 5 s after the last is not one.
    const std::vector<double> times = captionTimes(viewPiece(burstsThenQuiet()));
    ASSERT_EQ(times.size(), 9u);
    for (double t : times) EXPECT_DOUBLE_EQ(t, 25.0 / 60);
    std::vector<FrameView> view(10);
    EXPECT_TRUE(captionTimes(view).empty());  // never loud: nothing to time
    view[2].level = view[3].level = view[9].level = 36;
    EXPECT_EQ(captionTimes(view), std::vector<double>{5.0 / 60});
}

TEST(SectionFigures, BurstsBetweenTheBeatsAreNotOnThem) {
    // Bursts from frame 15 on: loud frames 16..20 of every 30, 0.27 to 0.33 s
    // after the beats at 0, 0.5, 1.0 s ...
    const DecodedAudio a = burstsThenQuiet(15);
    const std::vector<FrameView> view = viewPiece(a);
    const SectionFigures f = sectionFigures(a, view, {"hits", 0, 5, "main"}, 0.5);
    EXPECT_DOUBLE_EQ(f.loudShare, 50.0 / 300);
    EXPECT_EQ(f.onBeatShare, 0.0);
}

class SectionsFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "kx52_sections_test.tsv";
    void write(const std::string& text) { std::ofstream(path) << text; }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(SectionsFile, ReadsRowsAfterCommentsAndHeader) {
    write("# a comment\nname\tstart_s\tend_s\tkind\nintro\t0\t30\tintro\nfinale\t270\t318.75\tmain\n");
    const std::vector<Section> s = readSections(path);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].name, "finale");
    EXPECT_DOUBLE_EQ(s[1].startS, 270.0);
    EXPECT_DOUBLE_EQ(s[1].endS, 318.75);
    EXPECT_EQ(s[1].kind, "main");
}

TEST_F(SectionsFile, MalformedOrMissingGivesNoSections) {
    for (const char* text : {"name\tstart_s\tend_s\tkind\nintro\t0\tthirty\tintro\n",
                             "name\tstart_s\tend_s\tkind\nintro\t30\t0\tintro\n"}) {
        write(text);
        EXPECT_TRUE(readSections(path).empty()) << text;
    }
    EXPECT_TRUE(readSections(path + ".missing").empty());
}

}  // namespace
