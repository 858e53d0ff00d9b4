#pragma once
// What the browser's audio has been given to play, and at which moment.
// Positions are frames of the audio context's clock (its time times 44,100):
// decoded music is queued in chunks that start exactly where the previous one
// ends, kept a little over a second ahead of the context's now; a queue that
// ran dry (the page stalled) starts again just after now, the gap is silence,
// and the music the gap missed is skipped: the music keeps its place on the
// context's clock. The samples queued are kept by context frame, before any volume,
// so that analysis can read what is heard at any moment.
// No browser, no clock of its own: times are given. Keeps only the last few
// seconds, whatever the music's length.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class Schedule {
public:
    static constexpr int64_t kRingFrames = int64_t(1) << 18;  // 5.9 s: what analysis can still read
    static constexpr int64_t kAheadFrames = 66150;            // 1.5 s queued ahead of now
    static constexpr int64_t kChunkFrames = 4096;             // 93 ms per queued buffer
    static constexpr int64_t kLeadInFrames = 2048;            // 46 ms: room for a running context to take a chunk

    // Up to `frames` stereo frames of music; fewer only at the end of the file.
    using Read = std::function<size_t(float* stereo, size_t frames)>;
    // Back to the music's first frame; false when it cannot.
    using Rewind = std::function<bool()>;
    // Queues `frames` stereo frames to start at context frame `at`.
    using Queue = std::function<void(const float* stereo, uint32_t frames, int64_t at)>;

    Schedule();

    // Forgets everything queued and heard; nothing plays.
    void restart();

    // Music from now on, looping at its end when asked.
    void play(bool loop);
    bool playing() const { return playing_; }

    // Queues music until it reaches kAheadFrames past `now`, reading it from
    // `read`. Does nothing unless playing, or once the music has ended.
    // A clock that is not `running` (a context not yet resumed) renders
    // nothing until it moves: music can start right at its now.
    void topUp(int64_t now, bool running, const Read& read, const Rewind& rewind, const Queue& queue);

    // Music to leave out before the next chunk queued: for a context whose
    // clock fell behind the page's. Taken at the next topUp.
    void skipAhead(int64_t frames) { pendingSkip_ += frames; }

    // The `count` frames that end just before context frame `end`; silence
    // where nothing was queued.
    void copyHeard(int64_t end, float* stereo, uint32_t count) const;

    // Frames of music (counted on through loops) that come before context
    // frame `at`; negative before the music starts: how far ahead it is.
    // 0 while nothing is queued.
    int64_t musicFrameAt(int64_t at) const;

private:
    struct Segment {
        int64_t at;     // context frame of its first frame
        int64_t music;  // music frame of its first frame
        int64_t frames;
    };
    void record(const float* stereo, int64_t frames, int64_t at);
    // Up to `frames` frames of music, looping when asked; fewer only at its end.
    size_t pull(float* stereo, size_t frames, const Read& read, const Rewind& rewind);
    // Reads past `frames` frames of music unheard; false when it ended first.
    bool skip(int64_t frames, const Read& read, const Rewind& rewind);

    std::vector<float> ring_;  // stereo, by context frame modulo kRingFrames
    int64_t written_ = 0;      // the ring holds context frames before this one
    std::deque<Segment> segments_;
    std::vector<float> chunk_;
    int64_t next_ = 0;         // context frame where the next chunk goes
    int64_t music_ = 0;        // music frames queued so far
    bool playing_ = false;
    bool loop_ = false;
    bool ended_ = false;
    int64_t pendingSkip_ = 0;  // frames of music skipAhead asked to leave out
};
