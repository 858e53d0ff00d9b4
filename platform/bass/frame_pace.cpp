#include "bass/frame_pace.h"

#include <algorithm>

void FramePace::tick(int64_t nowNs) {
    if (last_ >= 0) {
        const int64_t gap = nowNs - last_;
        // A stall or a paused reader says nothing about how long a frame is
        // on screen: it starts the count again.
        if (gap < 0 || gap > kLongestNs) {
            count_ = 0;
        } else {
            gaps_[next_] = gap;
            next_ = (next_ + 1) % kWindow;
            count_ = std::min(count_ + 1, kWindow);
        }
    }
    last_ = nowNs;
}

int64_t FramePace::leadNs() const {
    if (count_ == 0) return 0;
    int64_t sorted[kWindow];
    // The newest count_ gaps, wherever the ring has put them.
    for (int i = 0; i < count_; ++i) sorted[i] = gaps_[(next_ - 1 - i + kWindow) % kWindow];
    std::nth_element(sorted, sorted + count_ / 2, sorted + count_);
    return sorted[count_ / 2];
}
