#include "bass/music_decoder.h"

#include <algorithm>
#include <cstring>

#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "bass/vorbis_file.h"

namespace {

constexpr int kReadFrames = 1024;

// Left and right weights of each channel, in Vorbis's channel order for one
// to eight channels; LFE is left out. Beyond eight the order is undefined,
// so every channel goes to both sides alike.
struct Weight {
    float left, right;
};
constexpr float kSide = 0.70710678f;  // -3 dB for a centre or surround channel

void downmixWeights(int channels, std::vector<Weight>& w) {
    static const std::vector<std::vector<Weight>> kLayouts = {
        {{1, 1}},                                                                        // mono
        {{1, 0}, {0, 1}},                                                                // L R
        {{1, 0}, {kSide, kSide}, {0, 1}},                                                // L C R
        {{1, 0}, {0, 1}, {kSide, 0}, {0, kSide}},                                        // FL FR RL RR
        {{1, 0}, {kSide, kSide}, {0, 1}, {kSide, 0}, {0, kSide}},                        // FL C FR RL RR
        {{1, 0}, {kSide, kSide}, {0, 1}, {kSide, 0}, {0, kSide}, {0, 0}},                // ... LFE
        {{1, 0}, {kSide, kSide}, {0, 1}, {kSide, 0}, {0, kSide}, {0.5f, 0.5f}, {0, 0}},  // SL SR RC LFE
        {{1, 0}, {kSide, kSide}, {0, 1}, {kSide, 0}, {0, kSide}, {kSide, 0}, {0, kSide}, {0, 0}},
    };
    if (channels <= int(kLayouts.size())) w = kLayouts[size_t(channels - 1)];
    else w.assign(size_t(channels), Weight{1, 1});
    // Full scale in every channel stays within full scale on each side.
    float sum = 0;
    for (const Weight& x : w) sum += x.left;
    for (Weight& x : w) x.left /= sum, x.right /= sum;
}

}  // namespace

struct MusicDecoder::State {
    OggVorbis_File vf{};
    bool open = false;
    bool ended = false;
    int link = -1;
    int channels = 0;
    long rate = 0;
    std::vector<Weight> weights;
    SRC_STATE* src = nullptr;
    std::vector<float> mixed;  // the last read as stereo, at the link's rate
    std::vector<float> ready;  // stereo at 44,100 Hz waiting to be taken
    size_t readyAt = 0;        // floats of `ready` already taken

    ~State() {
        if (src) src_delete(src);
        if (open) ov_clear(&vf);
    }

    // Feeds `frames` stereo frames at the link's rate through the converter.
    void resample(const float* in, long frames, bool last) {
        SRC_DATA d{};
        d.data_in = in;
        d.input_frames = frames;
        d.src_ratio = double(kSampleRate) / double(rate);
        d.end_of_input = last;
        for (;;) {
            const long room = long(double(d.input_frames) * d.src_ratio) + 256;
            const size_t old = ready.size();
            ready.resize(old + size_t(room) * 2);
            d.data_out = ready.data() + old;
            d.output_frames = room;
            if (src_process(src, &d) != 0) {
                ready.resize(old);
                return;
            }
            ready.resize(old + size_t(d.output_frames_gen) * 2);
            d.data_in += d.input_frames_used * 2;
            d.input_frames -= d.input_frames_used;
            if (d.input_frames == 0 && (!last || d.output_frames_gen == 0)) return;
        }
    }

    // What the converter still holds of the link that is ending.
    void flush() {
        if (src && link >= 0 && rate != kSampleRate) resample(nullptr, 0, true);
        if (src) src_reset(src);
    }

    bool startLink(int next) {
        flush();
        const vorbis_info* info = ov_info(&vf, next);
        if (!info || !playableLink(vf, next)) return false;
        link = next;
        channels = info->channels;
        rate = info->rate;
        downmixWeights(channels, weights);
        if (rate != kSampleRate && !src) {
            int error = 0;
            src = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error);
            if (!src) return false;
        }
        return true;
    }

    // One read of the decoder; false at the end.
    bool decodeMore() {
        float** pcm = nullptr;
        int next = 0;
        const long n = ov_read_float(&vf, &pcm, kReadFrames, &next);
        if (n == OV_HOLE) return true;  // a damaged page: play on after it
        if (n <= 0 || (next != link && !startLink(next))) {
            flush();
            ended = true;
            return false;
        }
        mixed.resize(size_t(n) * 2);
        if (channels <= 2) {
            const float* right = pcm[channels - 1];
            for (long i = 0; i < n; ++i) {
                mixed[2 * size_t(i)] = pcm[0][i];
                mixed[2 * size_t(i) + 1] = right[i];
            }
        } else {
            for (long i = 0; i < n; ++i) {
                float l = 0, r = 0;
                for (int c = 0; c < channels; ++c) {
                    l += weights[size_t(c)].left * pcm[c][i];
                    r += weights[size_t(c)].right * pcm[c][i];
                }
                mixed[2 * size_t(i)] = l;
                mixed[2 * size_t(i) + 1] = r;
            }
        }
        if (rate == kSampleRate) ready.insert(ready.end(), mixed.begin(), mixed.end());
        else resample(mixed.data(), n, false);
        return true;
    }
};

MusicDecoder::MusicDecoder() : s_(std::make_unique<State>()) {}
MusicDecoder::~MusicDecoder() = default;

int MusicDecoder::open(const char* path) {
    s_ = std::make_unique<State>();
    const int error = openVorbisFile(path, s_->vf);
    if (error != kBassOk) return error;
    s_->open = true;
    return kBassOk;
}

size_t MusicDecoder::read(float* stereo, size_t frames) {
    State& s = *s_;
    if (!s.open) return 0;
    while ((s.ready.size() - s.readyAt) / 2 < frames && !s.ended) s.decodeMore();
    const size_t n = std::min(frames, (s.ready.size() - s.readyAt) / 2);
    if (n > 0) std::memcpy(stereo, s.ready.data() + s.readyAt, n * 2 * sizeof(float));
    s.readyAt += n * 2;
    if (s.readyAt == s.ready.size()) {
        s.ready.clear();
        s.readyAt = 0;
    } else if (s.readyAt > 65536) {
        s.ready.erase(s.ready.begin(), s.ready.begin() + std::ptrdiff_t(s.readyAt));
        s.readyAt = 0;
    }
    return n;
}

bool MusicDecoder::rewind() {
    State& s = *s_;
    if (!s.open || ov_pcm_seek(&s.vf, 0) != 0) return false;
    if (s.src) src_reset(s.src);
    s.link = -1;
    s.ended = false;
    s.ready.clear();
    s.readyAt = 0;
    return true;
}

const char* musicFileProblem(int code) {
    switch (code) {
    case kBassOk: return "no problem";
    case kBassErrorFileOpen: return "it cannot be opened";
    case kBassErrorFileForm: return "it is not an Ogg Vorbis file, or it is cut short";
    case kBassErrorFormat: return "its sample rate is outside what can be resampled";
    case kBassErrorSystem: return "out of memory";
    default: return "it cannot be played";
    }
}
