#include "bass/play_history.h"

#include <algorithm>
#include <thread>

#include "bass/analysis.h"

PlayHistory::PlayHistory() : ring_(kRingFrames * 2, 0.0f) {}

void PlayHistory::restart(uint32_t latencyFrames) {
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    latency_ = latencyFrames;
    start_ = 0;
    end_ = 0;
    timeNs_ = 0;
    floor_ = 0;
    seq_ = 0;
}

void PlayHistory::append(const float* stereo, uint32_t frames, int64_t nowNs) {
    // Only this thread writes the stamp, so it reads its own without the lock.
    const Stamp before{start_.load(std::memory_order_relaxed), end_.load(std::memory_order_relaxed),
                       timeNs_.load(std::memory_order_relaxed), floor_.load(std::memory_order_relaxed)};
    const int64_t start = before.end;
    const int64_t floor = heardAt(before, nowNs);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint64_t at = (uint64_t(start) + i) % kRingFrames;
        ring_[2 * at] = stereo[2 * i];
        ring_[2 * at + 1] = stereo[2 * i + 1];
    }
    seq_.fetch_add(1);
    start_.store(start);
    end_.store(start + frames);
    timeNs_.store(nowNs);
    floor_.store(floor);
    seq_.fetch_add(1);
}

PlayHistory::Stamp PlayHistory::stamp() const {
    for (;;) {
        const uint32_t before = seq_.load();
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        Stamp s{start_.load(), end_.load(), timeNs_.load(), floor_.load()};
        if (seq_.load() == before) return s;
    }
}

int64_t PlayHistory::heardAt(const Stamp& s, int64_t nowNs) const {
    if (s.end == 0) return 0;  // nothing sent yet
    const int64_t sinceNs = std::max<int64_t>(0, nowNs - s.timeNs);
    const int64_t played = sinceNs * kSampleRate / 1000000000;
    // A late hand-over leaves the device playing out what it holds; past its
    // last frame, hold still rather than run ahead of what it has been given.
    const int64_t heard = std::min(s.start - int64_t(latency_) + played, s.end);
    return std::max({int64_t(0), s.floor, heard});
}

int64_t PlayHistory::heardFrame(int64_t nowNs) const {
    return heardAt(stamp(), nowNs);
}

void PlayHistory::copyHeard(int64_t nowNs, float* stereo, uint32_t count) const {
    for (;;) {
        const int64_t heard = heardAt(stamp(), nowNs);
        const int64_t first = heard - int64_t(count);
        for (uint32_t i = 0; i < count; ++i) {
            const int64_t f = first + i;
            const uint64_t at = uint64_t(f) % kRingFrames;
            stereo[2 * i] = f < 0 ? 0.0f : ring_[2 * at];
            stereo[2 * i + 1] = f < 0 ? 0.0f : ring_[2 * at + 1];
        }
        // Valid unless the writer may have come round the ring onto the copied
        // frames meanwhile (a reader stalled for most of a second).
        if (end_.load() + kMaxChunk <= first + int64_t(kRingFrames)) return;
    }
}
