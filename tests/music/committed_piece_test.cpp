// data/kx52.ogg, the committed music, against what the show relies on:
// its format and length, no clipping, and loudness shaped per section of
// tools/music/sections.tsv as the show's own analysis measures it.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "figures.h"

namespace {

constexpr double kBeatSeconds = 60.0 / 128;  // the score's tempo
constexpr double kShowSeconds = 334.0;

struct Piece {
    DecodedAudio audio;
    std::vector<FrameView> view;
    std::vector<Section> sections;
};

// Decoded once per test process; every check below reads the same samples.
const Piece& committed() {
    static const Piece* piece = [] {
        auto* p = new Piece;
        if (decodeOggFile(KX52_MUSIC_FILE, p->audio)) p->view = viewPiece(p->audio);
        p->sections = readSections(KX52_SECTIONS_FILE);
        return p;
    }();
    return *piece;
}

TEST(CommittedPiece, IsStereo44100HzVorbisOf334Seconds) {
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(KX52_MUSIC_FILE, &vf), 0) << KX52_MUSIC_FILE;
    const vorbis_info* info = ov_info(&vf, -1);
    EXPECT_EQ(ov_streams(&vf), 1);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->rate, 44100);
    EXPECT_NEAR(double(ov_pcm_total(&vf, -1)) / 44100.0, kShowSeconds, 0.5);
    ov_clear(&vf);
}

TEST(CommittedPiece, DecodesWholeThroughTheAudioLayer) {
    const Piece& p = committed();
    ASSERT_FALSE(p.audio.samples.empty());
    EXPECT_NEAR(double(p.audio.frames()) / kSampleRate, kShowSeconds, 0.5);
    EXPECT_EQ(p.view.size(), p.audio.frames() / kFrameHop + 1);
}

TEST(CommittedPiece, PeaksStayBelowFullScale) {
    const Piece& p = committed();
    ASSERT_FALSE(p.audio.samples.empty());
    float peak = 0;
    for (float s : p.audio.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, std::pow(10.0f, -0.3f / 20));  // -0.3 dBFS
    EXPECT_GT(peak, 36.0f / 128);                  // and the accents cross the loud threshold
}

TEST(CommittedPiece, SectionsCoverTheShowInOrder) {
    const std::vector<Section> sections = readSections(KX52_SECTIONS_FILE);
    ASSERT_FALSE(sections.empty());
    double at = 0;
    int main = 0, quiet = 0;
    for (const Section& s : sections) {
        EXPECT_DOUBLE_EQ(s.startS, at) << s.name;
        at = s.endS;
        main += s.kind == "main";
        quiet += s.kind == "intro" || s.kind == "breakdown";
    }
    EXPECT_DOUBLE_EQ(at, kShowSeconds);
    EXPECT_GE(main, 1);
    EXPECT_GE(quiet, 2);
}

// Loud frames (level above 35) turn the cards, switch the mix and draw a new
// caption, so they come as short loud moments well apart: none in the quiet
// sections; in the main ones at most one a bar, so the picture never
// flickers and a caption can be read, and at least one every four bars, so
// the cards and captions still move with the music.
TEST(CommittedPiece, LoudMomentsAreShortAndSpaced) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    ASSERT_FALSE(p.sections.empty());
    const double bar = 4 * kBeatSeconds;
    for (const Section& s : p.sections) {
        SCOPED_TRACE(s.name);
        const SectionFigures f = sectionFigures(p.audio, p.view, s, kBeatSeconds);
        ASSERT_GT(f.frames, 0u);
        const double bars = (s.endS - s.startS) / bar;
        EXPECT_LE(f.longestMoment, 3u);
        EXPECT_LE(double(f.loudMoments), bars);
        if (s.kind == "intro" || s.kind == "breakdown") {
            EXPECT_EQ(f.loudMoments, 0u);
        } else if (s.kind == "main") {
            EXPECT_GE(double(f.loudMoments), bars / 4);
        }
    }
}

// A caption stays until the next loud frame: long enough to read a line.
TEST(CommittedPiece, CaptionsStayLongEnoughToRead) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    std::vector<double> times = captionTimes(p.view);
    ASSERT_GE(times.size(), 20u);
    std::sort(times.begin(), times.end());
    EXPECT_GE(times[times.size() / 2], 2.0);
    const auto shortOnes = std::lower_bound(times.begin(), times.end(), 1.0) - times.begin();
    EXPECT_LE(double(shortOnes), 0.2 * double(times.size()));
}

TEST(CommittedPiece, MainSectionsAreLoudOnTheBeats) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    for (const Section& s : p.sections) {
        if (s.kind != "main") continue;
        SCOPED_TRACE(s.name);
        // Most loud frames fall in the 150 ms after a beat: the accents,
        // not the bed between them.
        EXPECT_GE(sectionFigures(p.audio, p.view, s, kBeatSeconds).onBeatShare, 0.7);
    }
}

// The picture's tint reads bins 230 and 330, its red and the captions bin 6,
// the mix bins 0 to 199. Each second of a main section carries energy there
// (floors in full-scale units, times the spectrum's gain): a second without
// bass or without hats would fall under these floors (the intro's quietest
// second, with no drums, reads 1.2e-3 in bin 6). Bin 230's floor is low: the
// master's notch keeps it under bin 330 on purpose, and the drums that fill
// it sit low in the mix.
TEST(CommittedPiece, MainSectionsCarryEnergyInTheBinsThePictureReads) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    double floors[4] = {2e-3, 3e-5, 2e-4, 1e-3};  // bin 6, 230, 330, band 0-199
    for (double& f : floors) f *= kSpectrumGain;
    const char* names[4] = {"bin 6", "bin 230", "bin 330", "band 0-199"};
    for (const Section& s : p.sections) {
        if (s.kind != "main") continue;
        const SectionFigures f = sectionFigures(p.audio, p.view, s, kBeatSeconds);
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(f.quietest[i], floors[i]) << s.name << ", " << names[i];
        }
    }
}

// The intro and the breakdown have few loud frames, but the picture still
// needs their level (it scales the mix) and steady energy across bins 0 to
// 199 (full-scale floors, times the spectrum's gain), or those minutes go
// dark; the old intro, pad and filtered pulse alone, fell under both.
TEST(CommittedPiece, QuietSectionsStillFeedThePicture) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    for (const Section& s : p.sections) {
        if (s.kind != "intro" && s.kind != "breakdown") continue;
        SCOPED_TRACE(s.name);
        const SectionFigures f = sectionFigures(p.audio, p.view, s, kBeatSeconds);
        EXPECT_GE(f.meanLevel, 13.0);
        EXPECT_GE(f.mean[3], 1.5e-3 * kSpectrumGain);
        EXPECT_GE(f.quietest[3], 3e-4 * kSpectrumGain);
    }
}

// The caption band lights its letter rows 6 to 21 by bins 7 to 22, one bin a
// row, so a caption reads only when those bins carry even energy; bass and
// chords alone fill a few of them and leave the rest near empty (before the
// hum, the dimmest of bins 8 to 22 was a sixth of their median in half the
// frames, and all reached 0.05 in under 1 % of them).
TEST(CommittedPiece, CaptionRowsBinsStayEven) {
    const Piece& p = committed();
    ASSERT_FALSE(p.audio.samples.empty());
    std::vector<double> evenness;
    size_t allLit = 0;
    float bins[kSpectrumBins];
    for (double t = 10.0; t < 320.0; t += 0.5) {
        analyseSpectrum(p.audio.samples.data(), p.audio.frames(), size_t(t * kSampleRate), bins);
        std::vector<float> rows(bins + 8, bins + 23);
        std::sort(rows.begin(), rows.end());
        evenness.push_back(double(rows.front()) / double(rows[rows.size() / 2]));
        allLit += rows.front() >= 2.5e-3f * kSpectrumGain;
    }
    std::sort(evenness.begin(), evenness.end());
    EXPECT_GE(evenness[evenness.size() / 2], 0.3) << "median of the dimmest bin over the median bin";
    EXPECT_GE(double(allLit) / double(evenness.size()), 0.5) << "frames with every bin at least 0.05";
}

// The tint word, (2 - bin 230 + bin 330) x 259, colours the blue byte of the
// dark picture with its low byte: below 512 that byte is near 255 and the
// whole frame goes blue. The music keeps bin 230 under bin 330 so this
// stays rare.
TEST(CommittedPiece, TintWordRarelyTurnsThePictureBlue) {
    const Piece& p = committed();
    ASSERT_FALSE(p.view.empty());
    size_t blue = 0;
    for (const FrameView& f : p.view) {
        double a = 2.0 - double(f.bin230);
        a = a + double(f.bin330);
        a = a * 259.0;
        blue += a < 512.0;
    }
    EXPECT_LE(double(blue) / double(p.view.size()), 0.01);
}

}  // namespace
