// Which frames are heard when: the device's buffering subtracted from what was
// sent, advancing in real time between hand-overs. Times are given, not taken.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bass/play_history.h"

namespace {

// The first nanosecond at which `frames` frames have played at 44,100 Hz.
int64_t nsFor(int64_t frames) {
    return (frames * 1000000000 + 44099) / 44100;
}

// Frames whose left sample is their own index + 1 and right sample its negative.
std::vector<float> numbered(int64_t first, uint32_t frames) {
    std::vector<float> s(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        s[2 * i] = float(first + i + 1);
        s[2 * i + 1] = -float(first + i + 1);
    }
    return s;
}

TEST(PlayHistory, NothingSentMeansSilenceAtFrameZero) {
    PlayHistory h;
    h.restart();
    EXPECT_EQ(h.heardFrame(123456789), 0);
    std::vector<float> out(16, 1.0f);
    h.copyHeard(123456789, out.data(), 8);
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(PlayHistory, SubtractsTheDeviceBufferAndAdvancesInRealTime) {
    PlayHistory h;
    h.restart();
    const int64_t t0 = 1000000000;
    h.append(numbered(0, 512).data(), 512, t0, 512);
    // frame 0 starts to be heard one buffer after it was handed over
    EXPECT_EQ(h.heardFrame(t0), 0);
    EXPECT_EQ(h.heardFrame(t0 + nsFor(300)), 0);
    const int64_t t1 = t0 + nsFor(512);
    h.append(numbered(512, 512).data(), 512, t1, 512);
    const struct {
        int64_t atNs;
        int64_t heard;
    } cases[] = {
        {t1, 0},
        {t1 + nsFor(100), 100},
        {t1 + nsFor(511), 511},
        {t1 + nsFor(512), 512},
        {t1 + nsFor(900), 900},   // the next hand-over is late: the device plays out what it holds
        {t1 + nsFor(5000), 1024}, // then holds still at the last frame sent
        {t1 - 1000000, 0},        // a reader's clock read just before the hand-over
    };
    for (const auto& c : cases) EXPECT_EQ(h.heardFrame(c.atNs), c.heard) << "at " << c.atNs - t1;
}

TEST(PlayHistory, WithoutBufferingTheHandOverIsHeardAtOnce) {
    PlayHistory h;
    h.restart();
    const int64_t t0 = 5000;
    h.append(numbered(0, 512).data(), 512, t0, 0);
    EXPECT_EQ(h.heardFrame(t0), 0);
    EXPECT_EQ(h.heardFrame(t0 + nsFor(200)), 200);
    EXPECT_EQ(h.heardFrame(t0 + nsFor(900)), 512);
}

TEST(PlayHistory, CopiesTheFramesEndingAtTheHeardOne) {
    PlayHistory h;
    h.restart();
    h.append(numbered(0, 512).data(), 512, 0, 0);
    std::vector<float> out(8);
    h.copyHeard(nsFor(300), out.data(), 4);  // frames 296..299
    EXPECT_EQ(out, (std::vector<float>{297, -297, 298, -298, 299, -299, 300, -300}));
    h.copyHeard(nsFor(2), out.data(), 4);  // two frames before the first count as silence
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 1, -1, 2, -2}));
}

TEST(PlayHistory, KeepsItsPlaceAcrossTheRingsEnd) {
    PlayHistory h;
    h.restart();
    int64_t sent = 0, t = 0;
    while (sent < int64_t(PlayHistory::kRingFrames) * 3 + 700) {
        h.append(numbered(sent, 512).data(), 512, t, 512);
        sent += 512;
        t += nsFor(512);
    }
    const int64_t lastStart = sent - 512;
    const int64_t lastTime = t - nsFor(512);
    const int64_t heard = lastStart - 512 + 100;
    ASSERT_EQ(h.heardFrame(lastTime + nsFor(100)), heard);
    std::vector<float> out(2048 * 2);
    h.copyHeard(lastTime + nsFor(100), out.data(), 2048);
    for (int64_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(out[2 * i], float(heard - 2048 + i + 1)) << i;
        ASSERT_EQ(out[2 * i + 1], -float(heard - 2048 + i + 1)) << i;
    }
}

// A reader that looks ahead of now (the show reads for the moment its frame
// is seen) gets the frames sent but not yet heard, and never stale ones past
// the last frame sent.
TEST(PlayHistory, ReadsAheadAsFarAsTheFramesSent) {
    PlayHistory h;
    h.restart();
    const int64_t t0 = 0, t1 = nsFor(512);
    h.append(numbered(0, 512).data(), 512, t0, 512);
    h.append(numbered(512, 512).data(), 512, t1, 512);
    EXPECT_EQ(h.heardFrame(t1 + nsFor(100)), 100);
    EXPECT_EQ(h.heardFrame(t1 + nsFor(100) + nsFor(735)), 835);  // 16.7 ms ahead
    std::vector<float> out(8);
    h.copyHeard(t1 + nsFor(835), out.data(), 4);  // frames 831..834, sent at t1
    EXPECT_EQ(out, (std::vector<float>{832, -832, 833, -833, 834, -834, 835, -835}));
    // Further ahead than anything sent: the last frames sent, not the ring's
    // older contents beyond them.
    h.copyHeard(t1 + nsFor(4000), out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{1021, -1021, 1022, -1022, 1023, -1023, 1024, -1024}));
}

// The whole process stopped (SIGSTOP) for 2 s: no hand-over meanwhile, the
// device ran dry. Afterwards the heard frame follows the first hand-overs
// from where the sound stopped, whatever the clock did meanwhile.
TEST(PlayHistory, AfterAStallTheHeardFrameFollowsTheNextHandOvers) {
    PlayHistory h;
    h.restart();
    int64_t sent = 0, t = 0;
    for (int i = 0; i < 10; ++i, sent += 512, t += nsFor(512)) h.append(numbered(sent, 512).data(), 512, t, 512);
    const int64_t lastSent = t - nsFor(512);
    const int64_t resumed = lastSent + 2000000000;
    // Woken before the output thread: all that was sent has played, and no more.
    EXPECT_EQ(h.heardFrame(resumed), sent);
    EXPECT_EQ(h.heardFrame(resumed + nsFor(735)), sent);
    // The output thread hands over again: the device, dry, starts on those
    // frames a buffer later; until then nothing new is heard, and nothing
    // already heard is heard again.
    const int64_t handed = resumed + 1000000;
    h.append(numbered(sent, 512).data(), 512, handed, 512);
    const struct {
        int64_t afterNs;
        int64_t heard;
    } cases[] = {
        {0, sent},
        {nsFor(300), sent},
        {nsFor(512), sent},
        {nsFor(512 + 300), sent + 300},
        {nsFor(300 + 735), sent + 512},  // a frame's lead ahead: as far as was sent
    };
    for (const auto& c : cases) EXPECT_EQ(h.heardFrame(handed + c.afterNs), c.heard) << "at +" << c.afterNs << " ns";
    std::vector<float> out(4);
    h.copyHeard(handed + nsFor(300), out.data(), 2);  // the last frames before the stall
    EXPECT_EQ(out, (std::vector<float>{float(sent - 1), -float(sent - 1), float(sent), -float(sent)}));
    h.copyHeard(handed + nsFor(512 + 300), out.data(), 2);  // the first ones after it
    EXPECT_EQ(out, (std::vector<float>{float(sent + 299), -float(sent + 299), float(sent + 300), -float(sent + 300)}));
    // Once the hand-overs are back on time, the heard frame is the plain
    // model's again: one buffer behind the latest hand-over.
    h.append(numbered(sent + 512, 512).data(), 512, handed + nsFor(512), 512);
    EXPECT_EQ(h.heardFrame(handed + nsFor(512) + nsFor(100)), sent + 100);
}

// The device lost mid-play: the silent clock (nothing queued) takes over, and
// later a device again (a buffer queued). The heard frame never goes back
// across either change, nor runs past what was sent.
TEST(PlayHistory, APlayerChangeKeepsTheHeardFrameGoing) {
    PlayHistory h;
    h.restart();
    int64_t sent = 0, t = 0;
    for (int i = 0; i < 4; ++i, sent += 512, t += nsFor(512)) h.append(numbered(sent, 512).data(), 512, t, 512);
    const int64_t lastDevice = t - nsFor(512);
    // The device stops calling back; 300 ms later the loss is noticed.
    const int64_t noticed = lastDevice + 300000000;
    EXPECT_EQ(h.heardFrame(noticed), sent);  // it played out what it had
    // The clock hands over at once, heard as it is handed over.
    h.append(numbered(sent, 512).data(), 512, noticed, 0);
    const struct {
        int64_t afterNs;
        int64_t heard;
    } clock[] = {{0, sent}, {nsFor(100), sent + 100}, {nsFor(512), sent + 512}, {nsFor(2000), sent + 512}};
    for (const auto& c : clock) EXPECT_EQ(h.heardFrame(noticed + c.afterNs), c.heard) << "+" << c.afterNs;
    sent += 512;
    // A device again, one buffer queued: what the clock gave is not heard
    // twice, the heard frame holds until the device's first frames are due.
    const int64_t back = noticed + nsFor(512);
    h.append(numbered(sent, 512).data(), 512, back, 512);
    EXPECT_EQ(h.heardFrame(back), sent);
    EXPECT_EQ(h.heardFrame(back + nsFor(300)), sent);
    EXPECT_EQ(h.heardFrame(back + nsFor(512 + 300)), sent + 300);
}

}  // namespace
