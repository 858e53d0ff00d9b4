// The output's rules for a device that goes away and the drivers it tries,
// apart from SDL: times and driver lists are given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bass/device_watch.h"
#include "bass/driver_order.h"
#include "bass/music_clock.h"

namespace {

constexpr int64_t kMs = 1000000;

TEST(DeviceWatch, GoneWhenSdlSaysSoOrSilentTooLongWhilePlaying) {
    const struct {
        const char* what;
        bool stopped, paused;
        int64_t lastCall, now;  // ms; lastCall < 0: never called back
        bool gone;
    } cases[] = {
        {"playing steadily", false, false, 1000, 1012, false},
        {"called back just now", false, false, 1000, 1001, false},
        {"SDL says stopped", true, false, 1000, 1001, true},
        {"stopped while paused", true, true, 1000, 1001, true},
        {"a fresh server's first pause", false, false, 1000, 2700, false},
        {"silent past the limit", false, false, 1000, 3501, true},
        {"silent as long, paused", false, true, 1000, 3501, false},
        {"never called back, soon after opening", false, false, -1, 2400, false},
        {"never called back at all", false, false, -1, 2700, true},
    };
    for (const auto& c : cases) {
        DeviceWatch w;
        w.started(100 * kMs);  // opened at 100 ms
        const int64_t last = c.lastCall < 0 ? -1 : c.lastCall * kMs;
        EXPECT_EQ(w.gone(c.stopped, c.paused, last, c.now * kMs), c.gone) << c.what;
    }
}

TEST(DeviceWatch, SilenceCountsFromTheLastStartOrCall) {
    DeviceWatch w;
    w.started(0);
    EXPECT_TRUE(w.gone(false, false, -1, DeviceWatch::kSilentNs + 1));
    // Set playing again after a long pause: its silence counts from then.
    w.started(10000 * kMs);
    EXPECT_FALSE(w.gone(false, false, 500 * kMs, 10000 * kMs + DeviceWatch::kSilentNs));
    EXPECT_TRUE(w.gone(false, false, 500 * kMs, 10000 * kMs + DeviceWatch::kSilentNs + 1));
}

TEST(DeviceWatch, RetriesAreSpacedAndSteadyNeedsTwoCloseCalls) {
    DeviceWatch w;
    EXPECT_TRUE(w.mayTry(0));
    w.failed(1000 * kMs);
    EXPECT_FALSE(w.mayTry(1000 * kMs + DeviceWatch::kRetryNs - 1));
    EXPECT_TRUE(w.mayTry(1000 * kMs + DeviceWatch::kRetryNs));

    EXPECT_FALSE(DeviceWatch::steady(-1, 5 * kMs));         // a first callback
    EXPECT_FALSE(DeviceWatch::steady(0, 1700 * kMs));       // the next one after a fresh server's pause
    EXPECT_TRUE(DeviceWatch::steady(1700 * kMs, 1712 * kMs));  // then they come one buffer apart
}

TEST(DriverOrder, SdlsChoiceThenPipeWireAndPulseAudioThenTheRest) {
    const std::vector<std::string> sdl = {"pulseaudio", "alsa", "sndio", "jack", "pipewire", "disk", "dummy"};
    const struct {
        const char* what;
        bool userChose;
        std::vector<std::string> available, order;
    } cases[] = {
        {"SDL 2.26 on Debian", false, sdl, {"", "pipewire", "pulseaudio", "alsa", "sndio", "jack"}},
        {"the user's SDL_AUDIODRIVER", true, sdl, {""}},
        {"no PipeWire built in", false, {"pulseaudio", "alsa", "dummy"}, {"", "pulseaudio", "alsa"}},
        {"Windows", false, {"wasapi", "directsound", "winmm", "disk", "dummy"}, {"", "wasapi", "directsound", "winmm"}},
        {"nothing but the silent ones", false, {"disk", "dummy"}, {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(driverOrder(c.userChose, c.available), c.order) << c.what;
}

// After a loss: the driver that played first, then the other sound servers'
// of the first opening's order, so that a server that comes back as another
// kind (PulseAudio replaced by PipeWire alone, or the other way) is found.
TEST(DriverOrder, AgainTheOneThatPlayedThenTheOtherServers) {
    const std::vector<std::string> debian = {"", "pipewire", "pulseaudio", "alsa", "sndio", "jack"};
    const struct {
        const char* what;
        std::vector<std::string> order;
        std::string played;
        std::vector<std::string> again;
    } cases[] = {
        {"PulseAudio played", debian, "pulseaudio", {"pulseaudio", "pipewire"}},
        {"PipeWire played", debian, "pipewire", {"pipewire", "pulseaudio"}},
        {"ALSA played, reached through SDL's choice", debian, "alsa", {"alsa", "pipewire", "pulseaudio"}},
        {"no PipeWire built in", {"", "pulseaudio", "alsa"}, "pulseaudio", {"pulseaudio"}},
        {"the user's SDL_AUDIODRIVER", {""}, "pulseaudio", {"pulseaudio"}},
        {"Windows", {"", "wasapi", "directsound", "winmm"}, "wasapi", {"wasapi"}},
    };
    for (const auto& c : cases) EXPECT_EQ(reopenOrder(c.order, c.played), c.again) << c.what;
}

// Frames of music at 44,100 Hz in `ms` milliseconds.
int64_t framesIn(int64_t ms) {
    return ms * 441 / 10;
}

TEST(MusicClock, SkipsAtOnceAfterAPlayerChangeOrAStallNeverBack) {
    const struct {
        const char* what;
        int64_t nowMs;
        uint32_t latency;
        int64_t consumed;  // frames of music gone
        bool rejoin;
        int64_t skip;
    } cases[] = {
        {"on time", 800, 512, framesIn(800) + 512, false, 0},
        {"ahead: a device asking early", 800, 512, framesIn(1100), false, 0},
        {"late by a burst's wait", 800, 512, framesIn(700) + 512, false, 0},
        {"late by what a server may hold", 800, 512, framesIn(400) + 512, false, 0},
        {"a stall", 800, 512, framesIn(200) + 512, false, framesIn(600)},
        {"a new player, a little behind", 800, 0, framesIn(780), true, framesIn(20)},
        {"a new player, ahead", 800, 512, framesIn(900), true, 0},
        {"back after 4 s away with nothing played", 12000, 512, framesIn(8000), true, framesIn(4000) + 512},
    };
    for (const auto& c : cases) {
        MusicClock clock;
        EXPECT_EQ(clock.skip(c.nowMs * kMs, c.latency, c.consumed, c.rejoin), 0) << "not started: " << c.what;
        clock.start(0);
        EXPECT_EQ(clock.skip(c.nowMs * kMs, c.latency, c.consumed, c.rejoin), c.skip) << c.what;
    }
}

// Behind by less than a stall at each hand-over: skipped only when it lasts a
// whole window, by the least it was behind, so that a device's bursts (one
// hand-over on time) never make it skip.
TEST(MusicClock, ALagThatLastsAWindowIsSkippedByItsLeast) {
    const struct {
        const char* what;
        std::vector<int64_t> behindMs;  // at hand-overs 100 ms apart over a window
        int64_t skipMs;
    } cases[] = {
        {"steady", {0, 5, 10, 0, 8, 3, 0, 7, 2, 4, 1}, 0},
        {"bursty", {90, 60, 30, 0, 90, 60, 30, 0, 90, 60, 30}, 0},
        {"behind all along", {70, 90, 60, 80, 100, 65, 75, 90, 70, 85, 60}, 60},
        {"behind all along but within 40 ms", {30, 35, 38, 30, 32, 31, 39, 35, 33, 30, 36}, 0},
    };
    for (const auto& c : cases) {
        MusicClock clock;
        clock.start(0);
        int64_t skipped = 0, t = 0;
        for (int64_t behind : c.behindMs) {
            t += 100;
            skipped += clock.skip(t * kMs, 0, framesIn(t - behind) - skipped, false);
        }
        EXPECT_EQ(skipped, framesIn(c.skipMs)) << c.what;
    }
}

TEST(MusicClock, AHoldDelaysWhereTheMusicIsDue) {
    MusicClock clock;
    clock.start(0);
    clock.hold(2000 * kMs);  // paused for 2 s at 1 s
    EXPECT_EQ(clock.skip(3500 * kMs, 0, framesIn(1500), false), 0);
    EXPECT_EQ(clock.skip(3600 * kMs, 0, framesIn(900), false), framesIn(700));
}

}  // namespace
