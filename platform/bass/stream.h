#pragma once
// One music stream: an Ogg Vorbis file (any rate and channels, chained links
// too, brought to 44,100 Hz stereo by MusicDecoder) decoded ahead on a thread
// of its own into a ring, from which the output callback takes frames without
// waiting.
// Does not seek or rewind on request, only skips ahead; loops only when asked to.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "bass/decode_ring.h"
#include "bass/music_decoder.h"
#include "bass/music_clock.h"

class Stream {
public:
    // kBassOk and a stream that has started decoding ahead, or an error code.
    static int open(const char* path, std::unique_ptr<Stream>& out);
    ~Stream();

    // Start again from the beginning whenever the file ends.
    void setLoop(bool loop) { loop_ = loop; }

    // Output callback: up to `frames` decoded frames; fewer at the end or
    // when the decoder is behind, or while frames to skip are still to come.
    uint32_t take(float* stereo, uint32_t frames) {
        if (skip_ > 0) {
            const uint32_t dropped = ring_.drop(skip_ < DecodeRing::kFrames ? uint32_t(skip_) : DecodeRing::kFrames);
            skip_ -= dropped;
            taken_ += dropped;
            if (skip_ > 0) return 0;
        }
        const uint32_t n = ring_.read(stereo, frames);
        taken_ += n;
        return n;
    }

    // Output callback: the next `frames` frames are dropped unheard (the
    // music catching up with the clock).
    void skip(uint64_t frames) { skip_ += frames; }
    // Output callback: frames of the music gone, taken or skipped; its place.
    uint64_t consumed() const { return taken_ + skip_; }

    // Whether a play can start at once: the decoder has `frames` frames
    // ready, or has reached the end with fewer.
    bool ready(uint32_t frames) const { return ring_.buffered() >= frames || ended_; }
    uint32_t buffered() const { return ring_.buffered(); }

    // Set and read under the output's lock only.
    bool playing = false;
    // The output's frame count at the stream's first frame; -1 until then.
    std::atomic<int64_t> firstFrame{-1};
    // Where the music is due, from when its first frame is heard; under the
    // output's lock.
    MusicClock clock;

private:
    Stream() = default;
    void decodeAhead();

    MusicDecoder decoder_;
    DecodeRing ring_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> loop_{false};
    std::atomic<bool> ended_{false};  // the decoder is at the end and not looping
    uint64_t skip_ = 0;               // frames still to drop, under the output's lock
    uint64_t taken_ = 0;              // frames taken or dropped, under the output's lock
};
