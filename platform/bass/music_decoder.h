#pragma once
// The music file as one stream of 44,100 Hz stereo frames, whatever Ogg
// Vorbis it holds: other rates are resampled (libsamplerate), mono is
// doubled, more channels are mixed down to two, and the links of a chained
// file follow one another even when their formats differ. Shared by the live
// stream and the offline tools, so both hear and analyse the same samples.
// Decodes on demand: memory stays small whatever the file's length.
// Does not do: seeking, except back to the start; threads.
#include <cstddef>
#include <memory>
#include <vector>

class MusicDecoder {
public:
    MusicDecoder();
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    // kBassOk, or the error code that says why the file cannot be played.
    int open(const char* path);

    // Up to `frames` interleaved stereo frames into `stereo`; fewer only at
    // the end of the file (0 from then on).
    size_t read(float* stereo, size_t frames);

    // Back to the first frame; false when the file cannot seek.
    bool rewind();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// One line saying why a music file cannot be played, for an error code of
// MusicDecoder::open; the show and the tools word it the same.
const char* musicFileProblem(int code);
