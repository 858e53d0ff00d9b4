#include "bass/analysis.h"

#include <cmath>

#include <fftw3.h>

#include "bass/bass_errors.h"
#include "bass/music_decoder.h"

namespace {

// Hann window sums to N/2, so a sine of amplitude A centred on a bin gives
// |X| = A * N/4 there: scaling by 4/N reads the amplitude back.
constexpr float kMagnitudeScale = kSpectrumGain * 4.0f / kSpectrumFrames;

struct FftSetup {
    fftwf_plan plan;
    float window[kSpectrumFrames];
};

// Planned once for the whole process (the FFTW planner is not thread-safe,
// executing a plan is). The plan is made on FFTW's own aligned arrays; the
// arrays each call passes are aligned the same way.
const FftSetup& fftSetup() {
    static const FftSetup* setup = [] {
        auto* s = new FftSetup;
        for (size_t i = 0; i < kSpectrumFrames; ++i) {
            s->window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kSpectrumFrames)));
        }
        float* in = fftwf_alloc_real(kSpectrumFrames);
        fftwf_complex* out = fftwf_alloc_complex(kSpectrumFrames / 2 + 1);
        s->plan = fftwf_plan_dft_r2c_1d(int(kSpectrumFrames), in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
        return s;
    }();
    return *setup;
}

// The window [end - count, end) clipped to [0, frames): the first frame in it
// and how many frames of silence precede that.
struct Span {
    size_t first;
    size_t lead;   // frames of silence before `first`
    size_t count;  // frames taken from the data
};

Span clip(size_t frames, size_t end, size_t count) {
    Span s{0, 0, 0};
    if (end <= count) {
        s.lead = count - end;
    } else {
        s.first = end - count;
    }
    const size_t stop = end < frames ? end : frames;
    s.count = stop > s.first ? stop - s.first : 0;
    if (s.lead + s.count > count) s.count = count - s.lead;
    return s;
}

uint32_t scaleLevel(float peak) {
    if (!(peak < 1.0f)) return peak >= 1.0f ? kLevelMax : 0;  // NaN reads as silence
    return static_cast<uint32_t>(peak * float(kLevelMax));
}

}  // namespace

void analyseSpectrum(const float* stereo, size_t frames, size_t end, float out[1024]) {
    const FftSetup& setup = fftSetup();
    alignas(64) float in[kSpectrumFrames] = {};
    alignas(64) fftwf_complex bins[kSpectrumFrames / 2 + 1];
    const Span span = clip(frames, end, kSpectrumFrames);
    for (size_t i = 0; i < span.count; ++i) {
        const float* f = stereo + 2 * (span.first + i);
        const size_t at = span.lead + i;
        in[at] = (f[0] + f[1]) * 0.5f * setup.window[at];
    }
    fftwf_execute_dft_r2c(setup.plan, in, bins);
    for (size_t k = 0; k < kSpectrumBins; ++k) {
        out[k] = std::sqrt(bins[k][0] * bins[k][0] + bins[k][1] * bins[k][1]) * kMagnitudeScale;
    }
}

uint32_t analyseLevel(const float* stereo, size_t frames, size_t end) {
    const Span span = clip(frames, end, kLevelFrames);
    float peak[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < span.count; ++i) {
        const float* f = stereo + 2 * (span.first + i);
        for (int c = 0; c < 2; ++c) {
            const float a = std::fabs(f[c]);
            if (a > peak[c]) peak[c] = a;
        }
    }
    return scaleLevel(peak[0]) | scaleLevel(peak[1]) << 16;
}

bool decodeOggFile(const char* path, DecodedAudio& out) {
    out.samples.clear();
    MusicDecoder decoder;
    if (decoder.open(path) != kBassOk) return false;
    float chunk[2 * 4096];
    while (const size_t n = decoder.read(chunk, 4096)) out.samples.insert(out.samples.end(), chunk, chunk + 2 * n);
    return true;
}
