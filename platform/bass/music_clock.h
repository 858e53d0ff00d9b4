#pragma once
// Where the music should be by the clock, and how far to skip when it is
// behind. The music's first frame is heard at a known moment; from then on
// frame n is due n / 44,100 s later, whatever happens to the sound: a lost
// device, the silent clock in its place, a device that stalls (a sound
// server's hiccup, the whole process stopped). The music never goes back, so
// nothing is heard twice; when it is behind it skips ahead: at once after a
// change of player or a stall, and otherwise only by the least it lagged over
// a whole window, which a device's bursty requests do not reach. Times are
// given: no clock, no threads.
#include <algorithm>
#include <cstdint>

class MusicClock {
public:
    static constexpr int64_t kRate = 44100;
    // Behind by this at one hand-over: a stall. A sound server may hold far
    // more than the output's own buffer (PipeWire's PulseAudio server held
    // 200 ms), so a late hand-over alone need not have been heard late.
    static constexpr int64_t kStalledFrames = 500 * kRate / 1000;
    // Behind by this all through a window: time lost, whatever the buffers.
    static constexpr int64_t kLagFrames = 40 * kRate / 1000;
    static constexpr int64_t kWindowNs = 1000000000;

    // The first frame is heard at `heardNs`.
    void start(int64_t heardNs) {
        startNs_ = heardNs;
        windowNs_ = heardNs;
        least_ = INT64_MAX;
    }
    bool started() const { return startNs_ >= 0; }

    // The music was held (the output paused) for `ns`: due that much later.
    void hold(int64_t ns) {
        if (!started()) return;
        startNs_ += ns;
        windowNs_ += ns;
    }

    // Frames to skip at a hand-over at `nowNs` whose first frame is heard
    // `latencyFrames` later, with `consumed` frames of the music gone so far;
    // `rejoin`: the first hand-over of a new player.
    int64_t skip(int64_t nowNs, uint32_t latencyFrames, int64_t consumed, bool rejoin) {
        if (!started()) return 0;
        const int64_t due = (nowNs - startNs_) * kRate / 1000000000 + latencyFrames;
        const int64_t behind = due - consumed;
        if (behind > 0 && (rejoin || behind > kStalledFrames)) {
            windowNs_ = nowNs;
            least_ = INT64_MAX;
            return behind;
        }
        least_ = std::min(least_, behind);
        if (nowNs - windowNs_ < kWindowNs) return 0;
        const int64_t lag = least_;
        windowNs_ = nowNs;
        least_ = INT64_MAX;
        return lag > kLagFrames ? lag : 0;
    }

private:
    int64_t startNs_ = -1;
    int64_t windowNs_ = 0;
    int64_t least_ = INT64_MAX;
};
