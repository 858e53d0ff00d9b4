// The music player on the live layer: "kx52.ogg" from the working directory,
// played in real time through SDL's dummy driver or on the silent clock, and
// the signals it reads while it plays.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "layer_fixture.h"
#include "win/win.h"

namespace {

struct Reading {
    int32_t elapsed;
    int32_t level;
};

class LivePlayerTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);  // the player looks for its file here
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        LayerTest::TearDown();
    }

    // Silence with a loud burst over [from, to) seconds, as the show's music.
    static void writeMusic(double seconds, double from, double to) {
        StereoSamples s = silence(seconds);
        addSine(s, 93, 0.9f, from, to);
        writeOggVorbis("kx52.ogg", s);
    }

    static std::vector<Reading> readFor(MusicPlayer& player, FrameSignals& signals, int32_t untilMs) {
        std::vector<Reading> readings;
        do {
            player.readSignals(signals);
            readings.push_back({signals.elapsedTime, signals.level});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (signals.elapsedTime < untilMs);
        return readings;
    }

    // Empty when the level is quiet before `fromMs` - 30, loud from `fromMs`
    // + 30 to `toMs` - 30 and quiet again from `toMs` + 50 (its 20 ms window
    // and 30 ms of leeway): the burst is seen where it is heard, within 30 ms.
    // Otherwise what was seen.
    static std::string burstMismatch(const std::vector<Reading>& readings, int32_t fromMs, int32_t toMs) {
        int quietBefore = 0, loudDuring = 0, quietAfter = 0, wrong = 0;
        int32_t firstLoud = -1, lastLoud = -1;
        for (const Reading& r : readings) {
            const bool loud = r.level > 35;
            if (loud && firstLoud < 0) firstLoud = r.elapsed;
            if (loud) lastLoud = r.elapsed;
            if (r.elapsed < fromMs - 30) {
                wrong += loud;
                ++quietBefore;
            } else if (r.elapsed > fromMs + 30 && r.elapsed < toMs - 30) {
                wrong += !loud;
                ++loudDuring;
            } else if (r.elapsed > toMs + 50) {
                wrong += loud;
                ++quietAfter;
            }
        }
        // A few readings in each stretch: a starved reader may get no more.
        if (wrong == 0 && quietBefore >= 3 && loudDuring >= 3 && quietAfter >= 3) return "";
        return "loud from " + std::to_string(firstLoud) + " to " + std::to_string(lastLoud) + " ms, " +
               std::to_string(wrong) + " readings off, " + std::to_string(quietBefore) + "/" +
               std::to_string(loudDuring) + "/" + std::to_string(quietAfter) + " before/during/after";
    }

    // The burst at [200, 350) ms, as the show would play it. The check is
    // against the wall clock, and a loaded machine can hold up any thread
    // for longer than the 30 ms allowed: a wrong layer fails every try, a
    // held-up run rarely twice.
    static void expectBurstOnTime(bool mute, bool expectNoDevice) {
        writeMusic(0.6, 0.2, 0.35);
        std::string seen;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            MusicPlayer player;
            ::testing::internal::CaptureStderr();
            const bool opened = player.open();
            const std::string said = ::testing::internal::GetCapturedStderr();
            ASSERT_TRUE(opened);
            ASSERT_NE(player.stream, 0u);
            const bool errorShown =
                said.find("Error: Can't initialize digital sound system\n(error code: 3)\n") != std::string::npos;
            EXPECT_EQ(errorShown, expectNoDevice) << said;
            if (mute) player.mute();
            player.start();
            FrameSignals signals;
            const std::string mismatch = burstMismatch(readFor(player, signals, 500), 200, 350);
            player.stop();
            if (mismatch.empty()) return;
            seen += "try " + std::to_string(attempt) + ": " + mismatch + "\n";
        }
        ADD_FAILURE() << seen;
    }

    std::filesystem::path home;
};

TEST_F(LivePlayerTest, BurstShowsInTheLevelAtTheElapsedTimeItIsHeard) {
    expectBurstOnTime(false, false);
}

TEST_F(LivePlayerTest, WithoutADeviceTheErrorShowsItsCodeAndTheSignalsStillMove) {
    useDriver("kx52-no-such-driver");
    expectBurstOnTime(false, true);
}

TEST_F(LivePlayerTest, MutedMusicStillDrivesTheSignals) {
    expectBurstOnTime(true, false);
}

TEST_F(LivePlayerTest, UnplayableMusicGivesTheSignalsOfSilence) {
    writeMusic(0.6, 0.2, 0.35);
    std::ifstream in("kx52.ogg", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::pair<const char*, std::string>> files = {
        {"missing", ""},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string(3000, '#')}};
    for (const auto& [name, bytes] : files) {
        std::filesystem::remove("kx52.ogg");
        if (std::string(name) != "missing") std::ofstream("kx52.ogg", std::ios::binary) << bytes;
        MusicPlayer player;
        ASSERT_TRUE(player.open()) << name;
        EXPECT_EQ(player.stream, 0u) << name;
        player.start();
        FrameSignals signals;
        signals.cardSelector = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        player.readSignals(signals);
        EXPECT_GE(signals.elapsedTime, 20) << name;  // the show's clock runs on
        EXPECT_EQ(signals.level, 0) << name;
        EXPECT_EQ(signals.doubledLevel, 0) << name;
        EXPECT_EQ(signals.cardSelector, 1) << name;
        for (float v : signals.spectrum) ASSERT_EQ(v, 0.0f) << name;
        player.stop();
    }
}

}  // namespace
