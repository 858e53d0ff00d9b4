// The music player's calls into the audio layer, against a recording
// stand-in: the order and arguments of each call, the two message boxes, and
// what the signals become when the layer's calls fail.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "fake_layer.h"

namespace {

using Calls = std::vector<std::string>;

class MusicPlayerTest : public ::testing::Test {
protected:
    // The record is a global shared by the tests, so each one starts from the default answers
    // (accepted version, working init, stream 7) and empty lists. A test then stages only what
    // differs.
    void SetUp() override { fake = FakeLayer{}; }
};

TEST_F(MusicPlayerTest, OpenInitialisesAndOpensTheMusicFile) {
    MusicPlayer player;
    EXPECT_TRUE(player.open());
    // The whole list is compared, so an extra, missing or reordered call fails as surely as a
    // wrong argument.
    EXPECT_EQ(fake.calls, (Calls{"GetVersion", "GetForegroundWindow", "Init -1 44100 0 null",
                                 "StreamCreateFile 0 kx52.ogg 0 0 0"}));
    EXPECT_EQ(player.stream, 7u);
    EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(MusicPlayerTest, WrongVersionShowsItsBoxAndTriesNothingElse) {
    fake.version = 0x70002;
    MusicPlayer player;
    EXPECT_FALSE(player.open());
    EXPECT_EQ(fake.calls, (Calls{"GetVersion", "MessageBoxA unowned"}));
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "BASS version 1.7 was not loaded");
    EXPECT_EQ(fake.boxes[0].caption, "Incorrect BASS.DLL");
    EXPECT_EQ(fake.boxes[0].type, 0u);  // a single OK button
    // The stream keeps its zero because open returns before any file is tried.
    EXPECT_EQ(player.stream, 0u);
}

TEST_F(MusicPlayerTest, FailedInitShowsTheCodeAndGoesOn) {
    fake.initResult = 0;
    fake.errorCode = 4;
    // A zero handle makes opening the music fail as well, so this test covers both failures in one
    // run.
    fake.stream = 0;
    MusicPlayer player;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(player.open());
    ::testing::internal::GetCapturedStderr();
    // The error code is asked for twice, once after each failed call. Only the first failure leads
    // to a box, which is why one box is expected below.
    EXPECT_EQ(fake.calls, (Calls{"GetVersion", "GetForegroundWindow", "Init -1 44100 0 null", "ErrorGetCode",
                                 "MessageBoxA unowned", "StreamCreateFile 0 kx52.ogg 0 0 0", "ErrorGetCode"}));
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "Can't initialize digital sound system\n(error code: 4)");
    EXPECT_EQ(fake.boxes[0].caption, "Error");
    EXPECT_EQ(fake.boxes[0].type, 0u);
}

// Music that cannot be opened is one line on stderr, never a box, and the
// show goes on; the line names the file, its folder, the reason and every
// folder looked in.
TEST_F(MusicPlayerTest, MusicThatCannotBeOpenedIsALineOnStderrAndNoBox) {
    struct Case {
        int code;
        MusicChoice music;
        std::string line;
    };
    // The expected lines name "." by its full path, so they are built from the folder the test
    // runs in.
    const std::string here = std::filesystem::current_path().string();
    // The second case leaves the music choice at its defaults and still expects kx52.ogg in the
    // current folder, which pins those defaults too.
    const Case cases[] = {
        {6, {"/nowhere/kx52/kx52.ogg", {".", "/nowhere/kx52"}},
         "kx52: cannot play the music: kx52.ogg in /nowhere/kx52: No such file or directory (looked in " + here +
             ", /nowhere/kx52)\n"},
        {7, {}, "kx52: cannot play the music: kx52.ogg in " + here + ": it is not an Ogg Vorbis file, or it is "
                "damaged (looked in " + here + ")\n"},
        {10, {"kx52.ogg", {"."}},
         "kx52: cannot play the music: kx52.ogg in " + here + ": out of memory or threads (looked in " + here + ")\n"},
    };
    for (const Case& c : cases) {
        // Without this reset the calls and boxes of earlier cases would still be in the lists.
        fake = FakeLayer{};
        fake.stream = 0;
        fake.errorCode = c.code;
        MusicPlayer player;
        player.music = c.music;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(player.open());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        // Nothing may follow the request for the code, as the reason is reported on stderr and not
        // through another layer call.
        EXPECT_EQ(fake.calls.back(), "ErrorGetCode");
        EXPECT_TRUE(fake.boxes.empty());
    }
}

TEST_F(MusicPlayerTest, OpensTheFileTheSearchChoseAndSaysNothingWhenItOpens) {
    MusicPlayer player;
    player.music = {"/usr/share/kx52/kx52.ogg", {".", "/usr/share/kx52"}};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(player.open());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fake.calls.back(), "StreamCreateFile 0 /usr/share/kx52/kx52.ogg 0 0 0");
}

TEST_F(MusicPlayerTest, ErrorBoxShowsNegativeCodesAndCutsOverlongTextAt199Bytes) {
    fake.errorCode = -1;
    showAudioError("short");
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "short\n(error code: -1)");

    const std::string longText(300, 'x');
    showAudioError(longText.c_str());
    ASSERT_EQ(fake.boxes.size(), 2u);
    // The message alone fills the 199 bytes, so the line with the error code is lost entirely.
    EXPECT_EQ(fake.boxes[1].text, std::string(199, 'x'));
}

TEST_F(MusicPlayerTest, MuteStartAndStopCallTheLayerInOrder) {
    MusicPlayer player;
    // The handle is set by hand in place of open, which keeps the set-up calls out of the list.
    player.stream = 9;
    fake.clock = 123456;
    player.mute();
    player.start();
    player.stop();
    // The clock is read after the stream starts playing, so elapsed time counts from the start of
    // playback, not from before it.
    EXPECT_EQ(fake.calls, (Calls{"SetVolume 0", "Start", "StreamPlay 9 0 4", "timeGetTime", "Stop", "Free"}));
    EXPECT_EQ(player.startTime, 123456u);
}

TEST_F(MusicPlayerTest, ReadSignalsTakesTimeThenSpectrumThenLevel) {
    MusicPlayer player;
    player.stream = 7;
    player.startTime = 0xFFFFFF00u;
    // Unsigned subtraction carries across the wrap: 0x900 - 0xFFFFFF00 is 0x900 + 0x100 = 0xA00,
    // or 2560 ms.
    fake.clock = 0x00000900u;  // the clock wrapped: 0xA00 ms later
    fake.levelWord = 0x00500024u;  // right 80, left 36: loud
    FrameSignals s;
    player.readSignals(s);
    EXPECT_EQ(fake.calls, (Calls{"timeGetTime", "ChannelGetData 7 2147483649", "ChannelGetLevel 7"}));
    EXPECT_EQ(s.elapsedTime, 0xA00);
    EXPECT_EQ(s.blinkOffset, 2048);
    // The level follows the low half of the word, 36, and not the 80 in the high half; the doubled
    // level is then 72.
    EXPECT_EQ(s.level, 36);
    EXPECT_EQ(s.doubledLevel, 72);
    EXPECT_EQ(s.mixVariant, 4);
    EXPECT_EQ(s.cardSelector, 4);
    // Only the range is pinned here, both ends included, not the index itself.
    EXPECT_GE(s.stripIndex, 0);
    EXPECT_LE(s.stripIndex, 37);
    EXPECT_EQ(s.spectrum[330], 0.25f);
}

TEST_F(MusicPlayerTest, ElapsedTimeReadsAsSigned) {
    MusicPlayer player;
    player.startTime = 1000;
    // One millisecond before the start gives 0xFFFFFFFF in unsigned arithmetic, which must come
    // out as -1 and not as a huge time.
    fake.clock = 999;
    FrameSignals s;
    player.readSignals(s);
    EXPECT_EQ(s.elapsedTime, -1);
}

TEST_F(MusicPlayerTest, FailingCallsGiveTheSignalsOfSilence) {
    MusicPlayer player;  // stream 0, as after a failed open
    fake.dataResult = 0xFFFFFFFFu;
    // Taken as a real reading, this word would be 65535 on both sides, so a missed failure would
    // show as a very loud level.
    fake.levelWord = 0xFFFFFFFFu;
    FrameSignals s;
    // Non-zero starting values tell "left alone" apart from "reset to zero" in the checks below.
    s.cardSelector = 2;
    s.stripIndex = 5;
    player.readSignals(s);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.doubledLevel, 0);
    EXPECT_EQ(s.mixVariant, 0);
    EXPECT_EQ(s.cardSelector, 2);
    EXPECT_EQ(s.stripIndex, 5);
    EXPECT_GT(s.levelScale, 0.0f);
    for (float v : s.spectrum) ASSERT_EQ(v, 0.0f);
}

TEST_F(MusicPlayerTest, NonFiniteBinsFromASucceedingCallReadAsZero) {
    MusicPlayer player;
    // The data call still reports success, so the bad bin has to be caught by its value and not by
    // the result.
    fake.spectrumNaN = true;
    FrameSignals s;
    player.readSignals(s);
    EXPECT_EQ(s.spectrum[230], 0.0f);
    // The neighbouring bin keeps its value: one bad bin must not blank the rest.
    EXPECT_EQ(s.spectrum[229], 0.25f);
}

}  // namespace
