#pragma once
// One music stream: an Ogg Vorbis file decoded ahead on a thread of its own
// into a ring, from which the output callback takes frames without waiting.
// Does not seek or rewind on request; loops only when asked to.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <vorbis/vorbisfile.h>

#include "bass/decode_ring.h"

class Stream {
public:
    // kBassOk and a stream that has started decoding ahead, or an error code.
    static int open(const char* path, std::unique_ptr<Stream>& out);
    ~Stream();

    // Start again from the beginning whenever the file ends.
    void setLoop(bool loop) { loop_ = loop; }

    // Output callback: up to `frames` decoded frames; fewer at the end or
    // when the decoder is behind.
    uint32_t take(float* stereo, uint32_t frames) { return ring_.read(stereo, frames); }

    // Set and read under the output's lock only.
    bool playing = false;
    // Output callbacks that ran while the stream was playing.
    std::atomic<uint64_t> served{0};

private:
    Stream() = default;
    void decodeAhead();

    OggVorbis_File vf_{};
    DecodeRing ring_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> loop_{false};
};
