// kx52-music-figures [kx52.ogg [sections.tsv]]: the show's view of the music,
// one line per section, computed with the audio layer's own analysis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figures.h"

#ifndef KX52_MUSIC_DIR
// Without a definition from the build, the default paths are relative to the working directory.
// The value must be a string literal, since it is joined to the path literals below.
#define KX52_MUSIC_DIR "."
#endif

int main(int argc, char** argv) {
    const char* ogg = argc > 1 ? argv[1] : KX52_MUSIC_DIR "/../../data/kx52.ogg";
    const char* tsv = argc > 2 ? argv[2] : KX52_MUSIC_DIR "/sections.tsv";
    DecodedAudio audio;
    if (!decodeOggFile(ogg, audio)) {
        std::fprintf(stderr, "cannot decode %s\n", ogg);
        return 1;
    }
    const std::vector<Section> sections = readSections(tsv);
    // A file with a header but no rows also ends here.
    if (sections.empty()) {
        std::fprintf(stderr, "cannot read sections from %s\n", tsv);
        return 1;
    }
    const std::vector<FrameView> view = viewPiece(audio);
    // 0.46875 s per beat, counted from the start of the audio, so the first beat is taken to fall
    // at 0 s.
    const double beat = 60.0 / 128;  // the score's tempo
    std::printf("%s: %.3f s, %zu frames\n", ogg, double(audio.frames()) / kSampleRate, view.size());
    std::printf("%-10s %-9s %6s %5s %4s %6s %5s %6s %7s %7s %7s %7s %7s   %s\n", "section", "kind", "loud%",
                "moms", "long", "beat%",
                "maxlv", "meanlv", "peakdB", "bin6", "bin230", "bin330", "band", "quietest second: bin6/230/330/band");
    for (const Section& s : sections) {
        const SectionFigures f = sectionFigures(audio, view, s, beat);
        // The arguments follow the column order of the heading above. The floor of 1e-9 keeps the
        // logarithm finite: a silent section prints -180 dB, a peak of 1.0 prints 0 dB.
        std::printf("%-10s %-9s %6.1f %5zu %4zu %6.1f %5u %6.1f %7.2f %7.4f %7.5f %7.5f %7.5f   %.4f/%.5f/%.5f/%.5f\n",
                    s.name.c_str(), s.kind.c_str(), 100 * f.loudShare, f.loudMoments, f.longestMoment,
                    100 * f.onBeatShare, f.maxLevel, f.meanLevel,
                    20 * std::log10(std::max(f.peak, 1e-9f)), f.mean[0], f.mean[1], f.mean[2], f.mean[3],
                    f.quietest[0], f.quietest[1], f.quietest[2], f.quietest[3]);
    }
    std::vector<double> captions = captionTimes(view);
    if (!captions.empty()) {
        // Both the binary search for 1.0 s and the median need sorted values. With an even count
        // the median is the upper of the two middle ones: index 2 of 4.
        std::sort(captions.begin(), captions.end());
        const size_t atLeast1 = size_t(captions.end() - std::lower_bound(captions.begin(), captions.end(), 1.0));
        std::printf("captions: %zu stretches between loud frames, median %.2f s, %.0f %% at least 1 s\n",
                    captions.size(), captions[captions.size() / 2], 100.0 * double(atLeast1) / double(captions.size()));
    }
    return 0;
}
