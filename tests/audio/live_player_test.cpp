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

    // Checks that the level is quiet before `fromMs` - 30, loud from `fromMs`
    // + 30 to `toMs` - 30, and quiet again from `toMs` + 50 (its 20 ms window
    // and 30 ms of leeway): the burst is seen where it is heard, within 30 ms.
    static void expectBurstAt(const std::vector<Reading>& readings, int32_t fromMs, int32_t toMs) {
        int quietBefore = 0, loudDuring = 0, quietAfter = 0;
        for (const Reading& r : readings) {
            if (r.elapsed < fromMs - 30) {
                EXPECT_LE(r.level, 35) << "at " << r.elapsed << " ms";
                ++quietBefore;
            } else if (r.elapsed > fromMs + 30 && r.elapsed < toMs - 30) {
                EXPECT_GT(r.level, 35) << "at " << r.elapsed << " ms";
                ++loudDuring;
            } else if (r.elapsed > toMs + 50) {
                EXPECT_LE(r.level, 35) << "at " << r.elapsed << " ms";
                ++quietAfter;
            }
        }
        EXPECT_GT(quietBefore, 10);
        EXPECT_GT(loudDuring, 10);
        EXPECT_GT(quietAfter, 10);
    }

    std::filesystem::path home;
};

TEST_F(LivePlayerTest, BurstShowsInTheLevelAtTheElapsedTimeItIsHeard) {
    writeMusic(0.6, 0.2, 0.35);
    MusicPlayer player;
    ASSERT_TRUE(player.open());
    ASSERT_NE(player.stream, 0u);
    player.start();
    FrameSignals signals;
    const std::vector<Reading> readings = readFor(player, signals, 500);
    expectBurstAt(readings, 200, 350);
    player.stop();
}

TEST_F(LivePlayerTest, WithoutADeviceTheErrorShowsItsCodeAndTheSignalsStillMove) {
    useDriver("kx52-no-such-driver");
    writeMusic(0.6, 0.2, 0.35);
    MusicPlayer player;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(player.open());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error: Can't initialize digital sound system\n(error code: 3)\n"), std::string::npos)
        << said;
    ASSERT_NE(player.stream, 0u);
    player.start();
    FrameSignals signals;
    const std::vector<Reading> readings = readFor(player, signals, 500);
    expectBurstAt(readings, 200, 350);
    player.stop();
}

TEST_F(LivePlayerTest, MutedMusicStillDrivesTheSignals) {
    writeMusic(0.6, 0.2, 0.35);
    MusicPlayer player;
    ASSERT_TRUE(player.open());
    player.mute();
    player.start();
    FrameSignals signals;
    expectBurstAt(readFor(player, signals, 500), 200, 350);
    player.stop();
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
