#include "music_timeline.h"

#include <algorithm>
#include <cstring>

#include "bass/bass_errors.h"

namespace {
// Kept behind the newest frame asked for: more than any analysis window and
// more than one frame's audio at the slowest frame rate.
constexpr uint64_t kKeepFrames = 3 * 44100;
constexpr uint64_t kDropSlack = 1 << 17;  // dropped in lumps, not frame by frame
constexpr size_t kDecodeFrames = 4096;
}  // namespace

int MusicTimeline::open(const char* path) { return decoder_.open(path); }

void MusicTimeline::fill(uint64_t end) {
    while (base_ + buffer_.size() / 2 < end) {
        const size_t old = buffer_.size();
        buffer_.resize(old + 2 * kDecodeFrames);
        size_t got = silent_ ? 0 : decoder_.read(buffer_.data() + old, kDecodeFrames);
        if (got < kDecodeFrames && !silent_) {
            passFrames_ += got;
            // The end of the file: the next pass starts right after, as the
            // live stream loops.
            if (passFrames_ == 0 || !decoder_.rewind()) silent_ = true;
            passFrames_ = 0;
        } else {
            passFrames_ += got;
        }
        if (silent_ && got == 0) {
            std::fill(buffer_.begin() + std::ptrdiff_t(old), buffer_.end(), 0.0f);
            got = kDecodeFrames;
        }
        buffer_.resize(old + 2 * got);
    }
    // Drop what no caller can ask for any more.
    if (end > base_ + kKeepFrames + kDropSlack) {
        const uint64_t drop = end - kKeepFrames - base_;
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(2 * drop));
        base_ += drop;
    }
}

void MusicTimeline::window(uint64_t end, size_t count, const float*& data, size_t& frames, size_t& dataEnd) {
    fill(end);
    const uint64_t from = std::max(end > count ? end - count : 0, base_);
    data = buffer_.data() + 2 * (from - base_);
    frames = size_t(end - from);
    dataEnd = frames;
}

void MusicTimeline::copy(uint64_t from, size_t count, float* stereo) {
    fill(from + count);
    const uint64_t start = std::max(from, base_);  // asked for frames already dropped: never in practice
    const size_t skip = size_t(start - from);
    std::memset(stereo, 0, 2 * skip * sizeof(float));
    std::memcpy(stereo + 2 * skip, buffer_.data() + 2 * (start - base_), 2 * (count - skip) * sizeof(float));
}
