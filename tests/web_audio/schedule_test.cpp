// What the web layer queues to the browser, where, and what it reads back as
// heard: back to back, after a stall, at the music's end, before the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "web_audio/schedule.h"

namespace {

// Music whose frame k reads (k mod length, -(k mod length)): any frame queued
// or read back says which music frame it is.
struct Ramp {
    int64_t length;
    int64_t pos = 0;
    int rewinds = 0;

    size_t read(float* stereo, size_t frames) {
        size_t n = 0;
        for (; n < frames && pos < length; ++n, ++pos) {
            stereo[2 * n] = float(pos);
            stereo[2 * n + 1] = -float(pos);
        }
        return n;
    }
};

struct Queued {
    int64_t at;
    std::vector<float> samples;
};

struct Harness {
    Schedule schedule;
    Ramp music;
    std::vector<Queued> queued;

    explicit Harness(int64_t length) : music{length} {}

    void topUp(int64_t now, bool running = true) {
        schedule.topUp(
            now, running, [&](float* s, size_t n) { return music.read(s, n); },
            [&] {
                music.pos = 0;
                ++music.rewinds;
                return true;
            },
            [&](const float* s, uint32_t n, int64_t at) { queued.push_back({at, std::vector<float>(s, s + 2 * n)}); });
    }
    int64_t queuedEnd() const { return queued.back().at + int64_t(queued.back().samples.size() / 2); }
    std::vector<float> heard(int64_t end, uint32_t count) const {
        std::vector<float> out(2 * count);
        schedule.copyHeard(end, out.data(), count);
        return out;
    }
};

constexpr int64_t kLong = 100 * Schedule::kChunkFrames;

TEST(Schedule, QueuesBackToBackUpToTheLookAhead) {
    Harness h(kLong);
    h.schedule.play(false);
    const int64_t now = 1000;
    h.topUp(now);
    ASSERT_FALSE(h.queued.empty());
    EXPECT_EQ(h.queued.front().at, now + Schedule::kLeadInFrames);
    int64_t music = 0;
    for (size_t i = 0; i < h.queued.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(h.queued[i].at, h.queued[i - 1].at + int64_t(h.queued[i - 1].samples.size() / 2));
        }
        for (size_t k = 0; k < h.queued[i].samples.size() / 2; ++k, ++music) {
            ASSERT_EQ(h.queued[i].samples[2 * k], float(music)) << "chunk " << i;
        }
    }
    EXPECT_GE(h.queuedEnd(), now + Schedule::kAheadFrames);
    EXPECT_LT(h.queuedEnd(), now + Schedule::kAheadFrames + Schedule::kChunkFrames);

    // Nothing more until time passes; then just enough to stay ahead, still contiguous.
    const size_t before = h.queued.size();
    const int64_t end = h.queuedEnd();
    h.topUp(now);
    EXPECT_EQ(h.queued.size(), before);
    h.topUp(now + 5000);
    ASSERT_GT(h.queued.size(), before);
    EXPECT_EQ(h.queued[before].at, end);
    EXPECT_GE(h.queuedEnd(), now + 5000 + Schedule::kAheadFrames);
    EXPECT_LT(h.queuedEnd(), now + 5000 + Schedule::kAheadFrames + Schedule::kChunkFrames);
    EXPECT_EQ(h.queued[before].samples[0], float(music));
}

TEST(Schedule, NothingIsQueuedOrHeardBeforePlay) {
    Harness h(kLong);
    h.topUp(0);
    EXPECT_TRUE(h.queued.empty());
    EXPECT_EQ(h.schedule.musicFrameAt(5000), 0);
    for (float v : h.heard(5000, 2048)) ASSERT_EQ(v, 0.0f);
}

TEST(Schedule, HeardBeforeTheStartIsSilenceAndTheMusicFrameCountsDownToIt) {
    Harness h(kLong);
    h.schedule.play(false);
    h.topUp(0);
    const int64_t start = h.queued.front().at;
    // A window that straddles the start: silence, then music frames 0..9.
    const std::vector<float> w = h.heard(start + 10, 20);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(w[2 * k], 0.0f);
    for (int k = 10; k < 20; ++k) {
        EXPECT_EQ(w[2 * k], float(k - 10));
        EXPECT_EQ(w[2 * k + 1], -float(k - 10));
    }
    EXPECT_EQ(h.schedule.musicFrameAt(start - 5), -5);
    EXPECT_EQ(h.schedule.musicFrameAt(start), 0);
    // Across a chunk boundary.
    EXPECT_EQ(h.schedule.musicFrameAt(start + Schedule::kChunkFrames + 3), Schedule::kChunkFrames + 3);
    const std::vector<float> across = h.heard(start + Schedule::kChunkFrames + 2, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(across[2 * k], float(Schedule::kChunkFrames - 2 + k));
    // Past what has been queued: silence, and the music frame holds at its end.
    for (float v : h.heard(h.queuedEnd() + 3000, 100)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(h.schedule.musicFrameAt(h.queuedEnd() + 3000), h.queuedEnd() - start);
}

TEST(Schedule, AQueueThatRanDryStartsAgainJustAfterNowWhereTheClockHasReachedInTheMusic) {
    // A short stall, and one longer than the ring, whose slots still hold
    // music from a lap before, and longer than the music, which loops.
    for (int64_t stall : {int64_t(30000), 3 * Schedule::kRingFrames + 777}) {
        Harness h(kLong);
        h.schedule.play(true);
        h.topUp(0);
        const int64_t dryAt = h.queuedEnd();
        const size_t before = h.queued.size();
        const int64_t musicBefore = h.schedule.musicFrameAt(dryAt);
        const int64_t now = dryAt + stall;
        h.topUp(now);
        ASSERT_GT(h.queued.size(), before);
        const int64_t restart = h.queued[before].at;
        EXPECT_EQ(restart, now + Schedule::kLeadInFrames) << stall;
        // The music goes on where the context's clock has got to: what the
        // stall missed is skipped, never played late.
        const int64_t musicThen = musicBefore + (restart - dryAt);
        EXPECT_EQ(h.queued[before].samples[0], float(musicThen % kLong)) << stall;
        EXPECT_EQ(h.schedule.musicFrameAt(now), musicBefore) << stall;
        EXPECT_EQ(h.schedule.musicFrameAt(restart + 7), musicThen + 7) << stall;
        const std::vector<float> gap = h.heard(restart, 2048);
        for (float v : gap) ASSERT_EQ(v, 0.0f) << stall;
        EXPECT_EQ(h.heard(restart + 1, 1)[0], float(musicThen % kLong)) << stall;
        // Back to back again from there.
        h.topUp(restart + 10000);
        EXPECT_EQ(h.queued.back().samples[0], float((musicThen + h.queued.back().at - restart) % kLong)) << stall;
    }
}

TEST(Schedule, MusicThatEndsWithinAStallIsOverWhenTheQueueStartsAgain) {
    Harness h(kLong);
    h.schedule.play(false);
    h.topUp(0);
    const size_t before = h.queued.size();
    const int64_t now = kLong + 5000;  // the clock is past the music's end
    h.topUp(now);
    EXPECT_EQ(h.queued.size(), before);
    h.topUp(now + 50000);
    EXPECT_EQ(h.queued.size(), before);
    for (float v : h.heard(now + 40000, 2048)) ASSERT_EQ(v, 0.0f);
}

TEST(Schedule, AClockThatStandsStillGetsTheMusicFromItsNow) {
    Harness h(kLong);
    h.schedule.play(false);
    h.topUp(500, false);
    ASSERT_FALSE(h.queued.empty());
    EXPECT_EQ(h.queued.front().at, 500);
    EXPECT_GE(h.queuedEnd(), 500 + Schedule::kAheadFrames);
    // Once it runs, the queue goes on from where it ends.
    const size_t before = h.queued.size();
    h.topUp(5000, true);
    ASSERT_GT(h.queued.size(), before);
    EXPECT_EQ(h.queued[before].at, h.queued[before - 1].at + Schedule::kChunkFrames);
}

TEST(Schedule, AQueueAboutToRunDryIsNotMovedWhileItStillPlays) {
    Harness h(kLong);
    h.schedule.play(false);
    h.topUp(0);
    const int64_t end = h.queuedEnd();
    const size_t before = h.queued.size();
    // Still 1,000 frames queued: the next chunk follows on without a gap.
    h.topUp(end - 1000);
    ASSERT_GT(h.queued.size(), before);
    EXPECT_EQ(h.queued[before].at, end);
}

TEST(Schedule, LoopingGoesOnFromTheFirstFrameWithinAChunk) {
    const int64_t length = 10000;  // ends inside a chunk
    Harness h(length);
    h.schedule.play(true);
    for (int64_t now = 0; now < 200000; now += 4410) h.topUp(now);
    EXPECT_GT(h.music.rewinds, 10);
    int64_t music = 0;
    int64_t at = h.queued.front().at;
    for (const Queued& q : h.queued) {
        ASSERT_EQ(q.at, at);  // a loop leaves no gap
        for (size_t k = 0; k < q.samples.size() / 2; ++k, ++music) {
            ASSERT_EQ(q.samples[2 * k], float(music % length)) << "music frame " << music;
        }
        at += int64_t(q.samples.size() / 2);
    }
    // The music frame counts on through the loops.
    EXPECT_EQ(h.schedule.musicFrameAt(h.queued.front().at + 3 * length + 5), 3 * length + 5);
}

TEST(Schedule, WithoutLoopTheMusicEndsAndSilenceFollows) {
    const int64_t length = 10000;
    Harness h(length);
    h.schedule.play(false);
    h.topUp(0);
    const int64_t start = h.queued.front().at;
    int64_t total = 0;
    for (const Queued& q : h.queued) total += int64_t(q.samples.size() / 2);
    EXPECT_EQ(total, length);
    const size_t before = h.queued.size();
    h.topUp(300000);
    EXPECT_EQ(h.queued.size(), before);
    EXPECT_EQ(h.music.rewinds, 0);
    EXPECT_EQ(h.heard(start + length, 1)[0], float(length - 1));
    for (float v : h.heard(start + length + 2048, 2048)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(h.schedule.musicFrameAt(start + length + 5000), length);
}

TEST(Schedule, EmptyMusicThatLoopsEndsInsteadOfSpinning) {
    Harness h(0);
    h.schedule.play(true);
    h.topUp(0);
    EXPECT_TRUE(h.queued.empty());
    EXPECT_EQ(h.music.rewinds, 1);
}

TEST(Schedule, RestartForgetsWhatWasQueued) {
    Harness h(kLong);
    h.schedule.play(false);
    h.topUp(0);
    const int64_t start = h.queued.front().at;
    h.schedule.restart();
    EXPECT_FALSE(h.schedule.playing());
    EXPECT_EQ(h.schedule.musicFrameAt(start + 100), 0);
    for (float v : h.heard(start + 2048, 2048)) ASSERT_EQ(v, 0.0f);
}

}  // namespace
