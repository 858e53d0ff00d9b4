#pragma once
// The piece as the show sees it, summed per section: the level and spectrum
// of every frame at 60 frames a second (through the audio layer's own
// analysis), the share of loud frames, how they bunch into loud moments and
// how many follow a beat, the peak sample, how much energy the bins the
// picture reads carry, and how long the captions stay between loud frames.
// Does not do: decoding (decodeOggFile does), playback, or any judgement of
// the figures; the music test and kx52-music-figures decide what is enough.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bass/analysis.h"

constexpr int kShowFps = 60;
constexpr size_t kFrameHop = kSampleRate / kShowFps;  // 735 sample frames
constexpr uint32_t kLoudLevel = 35;                   // loud: level above this

struct Section {
    std::string name;
    double startS = 0, endS = 0;
    std::string kind;  // intro, breakdown, main or other
};

// The rows of tools/music/sections.tsv ('#' lines and the header skipped).
// Empty when the file cannot be read or a row is malformed.
std::vector<Section> readSections(const std::string& path);

// What the show reads in frame k, taken at sample frame k * 735.
struct FrameView {
    uint32_t level;     // left channel, 0..128
    float bin6, bin230, bin330;
    float band;         // mean of bins 0..199
};

std::vector<FrameView> viewPiece(const DecodedAudio& audio);

struct SectionFigures {
    size_t frames = 0;
    double loudShare = 0;    // loud frames / frames
    size_t loudMoments = 0;  // runs of consecutive loud frames that start in the section
    size_t longestMoment = 0;  // frames in the longest of them
    double onBeatShare = 0;  // loud frames within 150 ms after a beat / loud frames
    uint32_t maxLevel = 0;
    double meanLevel = 0;
    float peak = 0;          // largest |sample| of either channel in the section
    // Mean over the section, and the smallest one-second mean in it.
    std::array<double, 4> mean{};       // bin 6, bin 230, bin 330, band 0-199
    std::array<double, 4> quietest{};
};

SectionFigures sectionFigures(const DecodedAudio& audio, const std::vector<FrameView>& view,
                              const Section& section, double beatSeconds);

// How long each caption stays: a loud frame draws a new one, so these are the
// quiet stretches between two loud frames, in seconds, over the whole piece
// (the stretch before the first loud frame and after the last are left out).
std::vector<double> captionTimes(const std::vector<FrameView>& view);
