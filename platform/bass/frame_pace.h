#pragma once
// How far ahead of the moment it reads the sound a frame's picture is seen:
// one frame period, measured from the reader's own pace. A frame reaches the
// screen after its signals are read (drawing, and a swap that may wait for
// the next refresh) and stays there until the next one replaces it; reading
// the sound one frame ahead puts the answer to a beat on the frame shown
// around that beat, rather than on the one after it. No clock of its own:
// times are given.
#include <cstdint>

class FramePace {
public:
    static constexpr int kWindow = 8;                    // frames the pace is the median of
    static constexpr int64_t kLongestNs = 100000000;     // a longer gap is a pause, not a frame

    // Forgets every frame seen.
    void restart() { count_ = 0, last_ = -1; }

    // One frame's reading at `nowNs`.
    void tick(int64_t nowNs);

    // The median gap between the last kWindow frames' readings; 0 until there
    // is one, or when the reader is slower than a frame per kLongestNs.
    int64_t leadNs() const;

private:
    int64_t gaps_[kWindow] = {};
    int count_ = 0;  // gaps recorded, at most kWindow
    int next_ = 0;   // where the next gap goes
    int64_t last_ = -1;
};
