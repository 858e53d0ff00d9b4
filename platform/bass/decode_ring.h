#pragma once
// Decoded frames on their way from the decoder thread to the output callback:
// one producer, one consumer, neither ever waits for the other.
#include <atomic>
#include <cstdint>
#include <vector>

class DecodeRing {
public:
    static constexpr uint32_t kFrames = 1u << 16;  // 1.5 s decoded ahead at most

    DecodeRing() : buf_(kFrames * 2, 0.0f) {}

    // Producer: room left, then interleaved stereo frames appended.
    uint32_t writable() const { return kFrames - uint32_t(head_.load() - tail_.load()); }
    void write(const float* stereo, uint32_t frames) {
        const uint64_t head = head_.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < frames; ++i) {
            const uint64_t at = (head + i) % kFrames;
            buf_[2 * at] = stereo[2 * i];
            buf_[2 * at + 1] = stereo[2 * i + 1];
        }
        head_.store(head + frames);
    }

    // Either side: frames waiting to be read.
    uint32_t buffered() const { return uint32_t(head_.load() - tail_.load()); }

    // Consumer: copies up to `frames` stereo frames, returns how many.
    uint32_t read(float* stereo, uint32_t frames) {
        const uint64_t tail = tail_.load(std::memory_order_relaxed);
        const uint64_t ready = head_.load() - tail;
        const uint32_t n = ready < frames ? uint32_t(ready) : frames;
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t at = (tail + i) % kFrames;
            stereo[2 * i] = buf_[2 * at];
            stereo[2 * i + 1] = buf_[2 * at + 1];
        }
        tail_.store(tail + n);
        return n;
    }

    // Consumer: drops up to `frames` frames unread, returns how many.
    uint32_t drop(uint32_t frames) {
        const uint64_t tail = tail_.load(std::memory_order_relaxed);
        const uint64_t ready = head_.load() - tail;
        const uint32_t n = ready < frames ? uint32_t(ready) : frames;
        tail_.store(tail + n);
        return n;
    }

private:
    std::vector<float> buf_;
    std::atomic<uint64_t> head_{0};  // frames written in all
    std::atomic<uint64_t> tail_{0};  // frames read in all
};
