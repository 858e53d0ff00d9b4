// The show's frame period as the audio layer sees it: the median gap between
// its per-frame readings, with pauses (a stopped process, the first frame)
// left out. Times are given, not taken.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bass/frame_pace.h"

namespace {

constexpr int64_t kMs = 1000000;

int64_t leadAfter(const std::vector<int64_t>& gapsNs) {
    FramePace pace;
    int64_t t = 5 * kMs;
    pace.tick(t);
    for (int64_t gap : gapsNs) pace.tick(t += gap);
    return pace.leadNs();
}

TEST(FramePace, IsTheMedianFrameGapOfTheLastFrames) {
    const int64_t frame60 = 16666667;
    const struct {
        const char* what;
        std::vector<int64_t> gaps;
        int64_t lead;
    } cases[] = {
        {"no frame yet", {}, 0},
        {"one gap", {20 * kMs}, 20 * kMs},
        {"steady 60 fps", std::vector<int64_t>(30, frame60), frame60},
        {"one slow frame among them", {frame60, frame60, frame60, 40 * kMs, frame60, frame60, frame60}, frame60},
        {"a slower pace replaces the old one",
         {10 * kMs, 10 * kMs, 10 * kMs, 10 * kMs, 30 * kMs, 30 * kMs, 30 * kMs, 30 * kMs, 30 * kMs, 30 * kMs,
          30 * kMs, 30 * kMs},
         30 * kMs},
        {"slower than ten frames a second", {150 * kMs, 150 * kMs, 150 * kMs}, 0},
        {"a 2 s stall starts the count again", {10 * kMs, 10 * kMs, 10 * kMs, 2000 * kMs, 25 * kMs}, 25 * kMs},
        {"right after a stall", {10 * kMs, 10 * kMs, 2000 * kMs}, 0},
        {"a clock that went back", {10 * kMs, -5 * kMs}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(leadAfter(c.gaps), c.lead) << c.what;
}

TEST(FramePace, RestartForgetsThePace) {
    FramePace pace;
    pace.tick(0);
    pace.tick(16 * kMs);
    ASSERT_EQ(pace.leadNs(), 16 * kMs);
    pace.restart();
    EXPECT_EQ(pace.leadNs(), 0);
    pace.tick(500 * kMs);  // the first reading after a restart measures nothing
    EXPECT_EQ(pace.leadNs(), 0);
    pace.tick(520 * kMs);
    EXPECT_EQ(pace.leadNs(), 20 * kMs);
}

}  // namespace
