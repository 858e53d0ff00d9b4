#include "web_audio/schedule.h"

#include <algorithm>

namespace {
// A queue ending within one render quantum of now has run dry: a chunk put
// there would arrive late and play at once, off the timeline.
constexpr int64_t kDryFrames = 128;
}  // namespace

Schedule::Schedule() : ring_(kRingFrames * 2, 0.0f), chunk_(kChunkFrames * 2) {}

void Schedule::restart() {
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    written_ = 0;
    segments_.clear();
    next_ = 0;
    music_ = 0;
    playing_ = false;
    loop_ = false;
    ended_ = false;
    pendingSkip_ = 0;
}

void Schedule::play(bool loop) {
    playing_ = true;
    loop_ = loop;
}

void Schedule::topUp(int64_t now, bool running, const Read& read, const Rewind& rewind, const Queue& queue) {
    if (!playing_ || ended_) return;
    if (!running) {
        next_ = std::max(next_, now);
    } else if (next_ < now + kDryFrames) {
        // The context played on while nothing fed it (a hidden tab's timers
        // stalled): the music keeps its place on the context's clock, so what
        // the stall missed is skipped, not played late.
        const int64_t restart = now + kLeadInFrames;
        if (music_ > 0 && restart > next_ && !skip(restart - next_, read, rewind)) return;
        next_ = restart;
    }
    if (pendingSkip_ > 0) {
        const int64_t frames = pendingSkip_;
        pendingSkip_ = 0;
        if (!skip(frames, read, rewind)) return;
    }
    float* chunk = chunk_.data();
    while (next_ < now + kAheadFrames) {
        const size_t got = pull(chunk, size_t(kChunkFrames), read, rewind);
        if (got > 0) {
            record(chunk, int64_t(got), next_);
            queue(chunk, uint32_t(got), next_);
            next_ += int64_t(got);
        }
        if (got < size_t(kChunkFrames)) {
            ended_ = true;  // a read comes up short only at the music's end
            return;
        }
    }
}

size_t Schedule::pull(float* stereo, size_t frames, const Read& read, const Rewind& rewind) {
    size_t got = read(stereo, frames);
    while (got < frames && loop_ && rewind()) {
        const size_t more = read(stereo + 2 * got, frames - got);
        if (more == 0) break;  // music with no frames at all: nothing to loop
        got += more;
    }
    return got;
}

bool Schedule::skip(int64_t frames, const Read& read, const Rewind& rewind) {
    float* chunk = chunk_.data();
    while (frames > 0) {
        const size_t want = size_t(std::min(frames, kChunkFrames));
        const size_t got = pull(chunk, want, read, rewind);
        music_ += int64_t(got);
        frames -= int64_t(got);
        if (got < want) {
            ended_ = true;
            return false;
        }
    }
    return true;
}

void Schedule::record(const float* stereo, int64_t frames, int64_t at) {
    // Whatever lay between the last chunk and this one (a stall) was silence.
    for (int64_t f = std::max(written_, at - kRingFrames); f < at; ++f) {
        const int64_t i = f % kRingFrames;
        ring_[2 * i] = ring_[2 * i + 1] = 0.0f;
    }
    for (int64_t k = 0; k < frames; ++k) {
        const int64_t i = (at + k) % kRingFrames;
        ring_[2 * i] = stereo[2 * k];
        ring_[2 * i + 1] = stereo[2 * k + 1];
    }
    written_ = at + frames;

    Segment* last = segments_.empty() ? nullptr : &segments_.back();
    if (last && last->at + last->frames == at && last->music + last->frames == music_) {
        last->frames += frames;
    } else {
        segments_.push_back({at, music_, frames});
    }
    music_ += frames;
    while (segments_.size() > 1 && segments_[1].at < written_ - kRingFrames) segments_.pop_front();
}

void Schedule::copyHeard(int64_t end, float* stereo, uint32_t count) const {
    for (uint32_t k = 0; k < count; ++k) {
        const int64_t f = end - int64_t(count) + k;
        const bool kept = f >= 0 && f < written_ && f >= written_ - kRingFrames;
        const int64_t i = f % kRingFrames;
        stereo[2 * k] = kept ? ring_[2 * i] : 0.0f;
        stereo[2 * k + 1] = kept ? ring_[2 * i + 1] : 0.0f;
    }
}

int64_t Schedule::musicFrameAt(int64_t at) const {
    if (segments_.empty()) return 0;
    for (auto s = segments_.rbegin(); s != segments_.rend(); ++s) {
        if (s->at <= at) return s->music + std::min(at - s->at, s->frames);
    }
    const Segment& first = segments_.front();
    return first.music + (at - first.at);
}
