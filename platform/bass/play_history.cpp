#include "bass/play_history.h"

#include <algorithm>
#include <thread>

#include "bass/analysis.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

PlayHistory::PlayHistory() : ring_(new std::atomic<float>[kRingFrames * 2]) {
    restart();
}

void PlayHistory::restart() {
    for (uint64_t i = 0; i < kRingFrames * 2; ++i) ring_[i].store(0.0f, kRelaxed);
    latency_ = 0;
    start_ = 0;
    end_ = 0;
    timeNs_ = 0;
    floor_ = 0;
    seq_ = 0;
}

void PlayHistory::append(const float* stereo, uint32_t frames, int64_t nowNs, uint32_t latencyFrames) {
    // Only this thread writes the stamp, so it reads its own without the lock.
    const Stamp before{start_.load(std::memory_order_relaxed), end_.load(std::memory_order_relaxed),
                       timeNs_.load(std::memory_order_relaxed), floor_.load(std::memory_order_relaxed),
                       latency_.load(std::memory_order_relaxed)};
    const int64_t start = before.end;
    const int64_t floor = heardAt(before, nowNs);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint64_t at = (uint64_t(start) + i) % kRingFrames;
        ring_[2 * at].store(stereo[2 * i], kRelaxed);
        ring_[2 * at + 1].store(stereo[2 * i + 1], kRelaxed);
    }
    seq_.fetch_add(1);
    start_.store(start);
    end_.store(start + frames);
    timeNs_.store(nowNs);
    floor_.store(floor);
    latency_.store(latencyFrames);
    seq_.fetch_add(1);
}

PlayHistory::Stamp PlayHistory::stamp() const {
    for (;;) {
        const uint32_t before = seq_.load();
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        Stamp s{start_.load(), end_.load(), timeNs_.load(), floor_.load(), latency_.load()};
        if (seq_.load() == before) return s;
    }
}

int64_t PlayHistory::heardAt(const Stamp& s, int64_t nowNs) const {
    if (s.end == 0) return 0;  // nothing sent yet
    const int64_t sinceNs = std::max<int64_t>(0, nowNs - s.timeNs);
    const int64_t played = sinceNs * kSampleRate / 1000000000;
    // A late hand-over leaves the device playing out what it holds; past its
    // last frame, hold still rather than run ahead of what it has been given.
    const int64_t heard = std::min(s.start - s.latency + played, s.end);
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
            stereo[2 * i] = f < 0 ? 0.0f : ring_[2 * at].load(kRelaxed);
            stereo[2 * i + 1] = f < 0 ? 0.0f : ring_[2 * at + 1].load(kRelaxed);
        }
        // Valid unless the writer may have come round the ring onto the copied
        // frames meanwhile (a reader stalled for most of a second).
        std::atomic_thread_fence(std::memory_order_acquire);
        if (end_.load() + kMaxChunk <= first + int64_t(kRingFrames)) return;
    }
}
