// The capture's own parts: Down presses in bulk, and the music's timeline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/signals.h"
#include "bass/bass_errors.h"
#include "bass/music_decoder.h"
#include "down_presses.h"
#include "music_timeline.h"

namespace {

int32_t stepped(int32_t selector, uint32_t count) {
    FrameSignals s;
    s.cardSelector = selector;
    for (uint32_t i = 0; i < count; ++i) stepCardSelector(s);
    return s.cardSelector;
}

int32_t pressed(int32_t selector, uint32_t count) {
    FrameSignals s;
    s.cardSelector = selector;
    pressDown(s, count);
    return s.cardSelector;
}

TEST(DownPresses, AnyCountEqualsThatManySteps) {
    for (int32_t selector = 0; selector <= 4; ++selector) {
        for (uint32_t count = 0; count < 40; ++count) EXPECT_EQ(pressed(selector, count), stepped(selector, count)) << selector << " " << count;
        // Counts far too large to step one by one: the same as a small count
        // past the first steps with the same remainder on the cycle of three.
        for (uint32_t count : {1000000007u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
            EXPECT_EQ(pressed(selector, count), stepped(selector, 3 + count % 3)) << selector << " " << count;
        }
    }
}

std::vector<float> decodeAll(const std::string& path) {
    MusicDecoder d;
    EXPECT_EQ(d.open(path.c_str()), kBassOk);
    std::vector<float> all;
    float chunk[2 * 1000];
    while (size_t n = d.read(chunk, 1000)) all.insert(all.end(), chunk, chunk + 2 * n);
    return all;
}

// A short file loops: the timeline is the file again and again, sample for
// sample, and the analysis window across the loop sees the end of one pass
// and the start of the next.
TEST(MusicTimeline, LoopsTheFileSampleForSample) {
    const std::string path = ::testing::TempDir() + "kx52-timeline.ogg";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 " + path + " synth 0.3 sine 440 vol 0.5").c_str()), 0);
    const auto file = decodeAll(path);
    const size_t len = file.size() / 2;
    ASSERT_GT(len, 10000u);

    MusicTimeline t;
    ASSERT_EQ(t.open(path.c_str()), kBassOk);
    // Ten passes read in odd-sized pieces, as frames at 60 fps ask for them.
    std::vector<float> piece;
    for (uint64_t at = 0; at < 10 * len;) {
        const size_t n = 735 + at % 7;
        piece.resize(2 * n);
        t.copy(at, n, piece.data());
        for (size_t i = 0; i < n; ++i) {
            const size_t j = size_t((at + i) % len);
            ASSERT_EQ(piece[2 * i], file[2 * j]) << "frame " << at + i;
            ASSERT_EQ(piece[2 * i + 1], file[2 * j + 1]) << "frame " << at + i;
        }
        at += n;
        if (at > 2048 + 100) {
            const float* data;
            size_t frames, end;
            t.window(at - 100, 2048, data, frames, end);
            ASSERT_EQ(end, 2048u);
            ASSERT_EQ(frames, 2048u);
            EXPECT_EQ(data[0], file[2 * size_t((at - 100 - 2048) % len)]);
        }
    }
    // Before the first frame there is silence only.
    MusicTimeline fresh;
    ASSERT_EQ(fresh.open(path.c_str()), kBassOk);
    const float* data;
    size_t frames, end;
    fresh.window(100, 2048, data, frames, end);
    EXPECT_EQ(frames, 100u);
    EXPECT_EQ(end, 100u);
}

}  // namespace
