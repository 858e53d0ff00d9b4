/*
 * Turns decoded audio into one reading per show frame, then sums those readings by section.
 * viewPiece makes the readings once for the whole piece; sectionFigures and captionTimes both take
 * that vector and rely on index k meaning time k / 60 s. readSections supplies the time spans, and
 * sectionFigures returns to the raw samples only for the peak.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

// The first line that is neither blank nor '#' is dropped as the header, whatever it holds. The
// name runs to the first tab, so it may contain spaces; one bad row discards all rows read before
// it.
std::vector<Section> readSections(const std::string& path) {
    std::ifstream in(path);
    std::vector<Section> out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {  // name, start_s, end_s, kind
            header = false;
            continue;
        }
        std::istringstream row(line);
        Section s;
        if (!(std::getline(row, s.name, '\t') && row >> s.startS >> s.endS >> s.kind) ||
            s.endS <= s.startS) {
            return {};
        }
        out.push_back(s);
    }
    return out;
}

std::vector<FrameView> viewPiece(const DecodedAudio& audio) {
    std::vector<FrameView> view;
    float spectrum[kSpectrumBins];
    const size_t frames = audio.frames();
    // The end position itself is included, so 1470 sample frames give three views, at 0, 735 and
    // 1470.
    for (size_t end = 0; end <= frames; end += kFrameHop) {
        analyseSpectrum(audio.samples.data(), frames, end, spectrum);
        FrameView f{};
        f.level = analyseLevel(audio.samples.data(), frames, end) & 0xFFFF;
        f.bin6 = spectrum[6];
        f.bin230 = spectrum[230];
        f.bin330 = spectrum[330];
        double band = 0;
        for (int k = 0; k < 200; ++k) band += spectrum[k];
        f.band = float(band / 200);
        view.push_back(f);
    }
    return view;
}

SectionFigures sectionFigures(const DecodedAudio& audio, const std::vector<FrameView>& view,
                              const Section& section, double beatSeconds) {
    SectionFigures fig;
    // Frames run from first up to but not including end, so a frame on a shared boundary counts
    // only in the later section. The 1e-9 stops rounding just above a whole number from skipping a
    // frame.
    const size_t first = size_t(std::ceil(section.startS * kShowFps - 1e-9));
    const size_t end = std::min(view.size(), size_t(std::ceil(section.endS * kShowFps - 1e-9)));
    size_t loud = 0, onBeat = 0;
    std::array<double, 4> second{};
    size_t inSecond = 0;
    fig.quietest.fill(INFINITY);
    for (size_t k = first; k < end; ++k) {
        const FrameView& f = view[k];
        const std::array<double, 4> v{f.bin6, f.bin230, f.bin330, f.band};
        for (int i = 0; i < 4; ++i) {
            fig.mean[i] += v[i];
            second[i] += v[i];
        }
        // Only full blocks of 60 frames compete for the quietest second: in a 90-frame section the
        // last 30 are ignored.
        if (++inSecond == size_t(kShowFps)) {
            for (int i = 0; i < 4; ++i) fig.quietest[i] = std::min(fig.quietest[i], second[i] / kShowFps);
            second.fill(0);
            inSecond = 0;
        }
        fig.maxLevel = std::max(fig.maxLevel, f.level);
        fig.meanLevel += f.level;
        if (f.level > kLoudLevel) {
            // Looks back past the section's start, so a run carried in from before is not counted
            // again; the scan below may likewise run past the section's end.
            const bool starts = k == 0 || view[k - 1].level <= kLoudLevel;
            size_t length = 0;
            while (starts && k + length < view.size() && view[k + length].level > kLoudLevel) ++length;
            if (starts) ++fig.loudMoments;
            fig.longestMoment = std::max(fig.longestMoment, length);
            ++loud;
            const double t = double(k) / kShowFps;
            if (std::fmod(t, beatSeconds) < 0.15) ++onBeat;
        }
    }
    fig.frames = end > first ? end - first : 0;
    if (fig.frames == 0) return fig;
    for (int i = 0; i < 4; ++i) fig.mean[i] /= double(fig.frames);
    fig.meanLevel /= double(fig.frames);
    if (fig.quietest[0] == INFINITY) fig.quietest = fig.mean;  // shorter than a second
    fig.loudShare = double(loud) / double(fig.frames);
    fig.onBeatShare = loud ? double(onBeat) / double(loud) : 0.0;
    const size_t s0 = std::min(audio.frames(), size_t(section.startS * kSampleRate));
    const size_t s1 = std::min(audio.frames(), size_t(section.endS * kSampleRate));
    // Samples are interleaved in pairs, hence the doubled indices.
    for (size_t i = 2 * s0; i < 2 * s1; ++i) fig.peak = std::max(fig.peak, std::fabs(audio.samples[i]));
    return fig;
}

std::vector<double> captionTimes(const std::vector<FrameView>& view) {
    std::vector<double> out;
    bool seenLoud = false;
    size_t quiet = 0;
    for (const FrameView& f : view) {
        if (f.level <= kLoudLevel) {
            ++quiet;
            continue;
        }
        // Needing an earlier loud frame drops the lead-in, and a closing quiet stretch is never
        // pushed. 30 quiet frames give 0.5 s.
        if (seenLoud && quiet > 0) out.push_back(double(quiet) / kShowFps);
        seenLoud = true;
        quiet = 0;
    }
    return out;
}
