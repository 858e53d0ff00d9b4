#pragma once
// The music as the show hears it, offline: the file played from the start of
// playback and looped whenever it ends (the layer's loop flag), as one
// timeline of 44,100 Hz stereo frames. Only a short window is kept: frames
// are decoded as the show time moves on and dropped a few seconds after.
// Does not do: going back further than that window.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bass/music_decoder.h"

class MusicTimeline {
public:
    // kBassOk, or the code that says why the music cannot be played.
    int open(const char* path);

    // Frames [end - count, end) of the timeline made ready (frames before 0
    // are silence): `data` holds `frames` stereo frames, and timeline frame
    // `end` is `dataEnd` in it, as the spectrum and level analysis take them.
    void window(uint64_t end, size_t count, const float*& data, size_t& frames, size_t& dataEnd);

    // Frames [from, from + count) of the timeline into `stereo`.
    void copy(uint64_t from, size_t count, float* stereo);

private:
    void fill(uint64_t end);

    MusicDecoder decoder_;
    std::vector<float> buffer_;  // timeline frames from base_ on, interleaved
    uint64_t base_ = 0;
    uint64_t passFrames_ = 0;  // frames the current pass of the file has given
    bool silent_ = false;      // a pass gave nothing: silence from there on
};
