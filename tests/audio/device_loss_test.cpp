// The live layer losing its device mid-play and getting one back, through
// SDL's disk driver writing into a pipe that this test reads: closing the
// reading end makes SDL's next write fail, so SDL marks the device lost, as
// it does when a sound server goes; opening it again is a server coming back
// (the layer's new device waits in its open until then). What was played is
// compared with the file's own decode, frame for frame, against the time it
// arrived.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "bass/analysis.h"
#include "bass/music_decoder.h"
#include "layer_fixture.h"

namespace {

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What came out of the pipe in one spell of reading: the frames, and when
// each read ended.
struct Heard {
    std::vector<float> stereo;
    std::vector<std::pair<size_t, int64_t>> reads;  // frames in all after the read, time

    // When frame `f` arrived.
    int64_t timeOf(size_t f) const {
        for (const auto& [end, t] : reads) {
            if (end > f) return t;
        }
        return reads.empty() ? 0 : reads.back().second;
    }
};

// Reads the pipe in `spells` spells: each from the moment a writer is there
// until told to hang up (or the writer closes).
class PipeReader {
public:
    PipeReader(std::string path, int spells) : path_(std::move(path)), spells_count_(spells) {}

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    // Closes the reading end (the device's next write fails), after the read
    // under way.
    void hangUp() { hangUp_ = true; }
    // Stops reading for `ms` (the device's writes wait), the pipe kept open.
    void hold(int ms) { holdMs_ = ms; }
    void join() { thread_.join(); }
    Heard spell(size_t i) {
        std::lock_guard<std::mutex> hold(m_);
        return spells_.at(i);
    }
    void reopen() { reopen_ = true; }
    // Whether the second spell has begun: a writer came back.
    bool back() const { return back_; }
    // Lets a reader that waits for a writer that never comes go on.
    void release() {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }

private:
    void run() {
        for (int spell = 0; spell < spells_count_; ++spell) {
            while (spell == 1 && !reopen_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int fd = ::open(path_.c_str(), O_RDONLY);  // waits for the writer
            if (fd < 0) return;
            fcntl(fd, F_SETPIPE_SZ, 4096);  // one buffer in the pipe: arrival is when it was played
            if (spell == 1) back_ = true;
            Heard h;
            std::vector<float> buf(1024);
            for (;;) {
                const ssize_t n = ::read(fd, buf.data(), buf.size() * sizeof(float));
                if (n <= 0) break;
                h.stereo.insert(h.stereo.end(), buf.begin(), buf.begin() + n / sizeof(float));
                h.reads.emplace_back(h.stereo.size() / 2, nowNs());
                if (spell == 0 && hangUp_) break;
                if (const int ms = holdMs_.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
            ::close(fd);
            std::lock_guard<std::mutex> hold(m_);
            spells_.push_back(std::move(h));
        }
    }

    std::string path_;
    int spells_count_;
    std::thread thread_;
    std::atomic<bool> hangUp_{false};
    std::atomic<bool> reopen_{false};
    std::atomic<bool> back_{false};
    std::atomic<int> holdMs_{0};
    std::mutex m_;
    std::vector<Heard> spells_;
};

// Where `count` frames of `heard` from `from` on (the first with sound at or
// after it) are in `music`: -1 if nowhere, exactly.
int64_t findInMusic(const std::vector<float>& music, const Heard& heard, size_t from, size_t count, size_t& at) {
    at = from;
    while (2 * at < heard.stereo.size() && heard.stereo[2 * at] == 0.0f) ++at;
    if (2 * (at + count) > heard.stereo.size()) return -1;
    const float* want = heard.stereo.data() + 2 * at;
    for (size_t m = 0; 2 * (m + count) <= music.size(); ++m) {
        if (music[2 * m] != want[0]) continue;
        if (std::equal(want, want + 2 * count, music.data() + 2 * m)) return int64_t(m);
    }
    return -1;
}

// When music frame 0 would have arrived, by the reads of `heard` that end in
// [from, to), where frame `at` of `heard` is frame `m` of the music and the
// music runs on unbroken: the earliest of the reads, the one least held up
// by a loaded machine.
int64_t musicStartNs(const Heard& heard, size_t at, int64_t m, size_t from, size_t to) {
    int64_t earliest = INT64_MAX;
    for (const auto& [end, t] : heard.reads) {
        if (end < from || end >= to) continue;
        const int64_t frame = m + int64_t(end) - int64_t(at);  // the music frame that ends the read
        earliest = std::min(earliest, t - frame * 1000000000 / 44100);
    }
    return earliest;
}

class DeviceLossTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        previousPipe = signal(SIGPIPE, SIG_IGN);  // the failed write is an error, not the end of the test
    }
    void TearDown() override {
        LayerTest::TearDown();
        signal(SIGPIPE, previousPipe);
    }

    // Noise in 0.2 s spells with 0.2 s of silence between, as "noise.ogg":
    // frames found in one place only, and a level that turns over every
    // 0.2 s. Its decode, as the layer plays it.
    std::vector<float> noiseMusic() {
        StereoSamples s = silence(6.0);
        std::mt19937 random(52);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (size_t f = 0; f < s.size() / 2; ++f) {
            if ((f / 8820) % 2 == 0) s[2 * f] = noise(random), s[2 * f + 1] = noise(random);
        }
        writeOggVorbis(file("noise.ogg"), s);
        std::vector<float> music;
        MusicDecoder decoder;
        EXPECT_EQ(decoder.open(file("noise.ogg").c_str()), 0);
        std::vector<float> chunk(2 * 4096);
        while (size_t n = decoder.read(chunk.data(), 4096)) music.insert(music.end(), chunk.begin(), chunk.begin() + 2 * n);
        return music;
    }

    // The layer playing "noise.ogg", looped as the show plays its music, into
    // the pipe that `reader` reads; the handle, 0 if it cannot.
    HSTREAM play(PipeReader& reader) {
        if (mkfifo(pipe().c_str(), 0600) != 0) return 0;
        useDriver("disk");
        setenv("SDL_DISKAUDIOFILE", pipe().c_str(), 1);
        reader.start();
        if (BASS_Init(-1, 44100, 0, nullptr) != 1) return 0;
        const HSTREAM h = BASS_StreamCreateFile(0, file("noise.ogg").c_str(), 0, 0, 0);
        return h != 0 && BASS_StreamPlay(h, 0, kBassLoop) == 1 ? h : 0;
    }


public:
    // The reader hangs up, so SDL's next write fails and the device is lost;
    // 1.2 s later it reads again. How far the music is ahead of the clock
    // after the return, in `aheadMs`.
    void lossAndReturn(double& aheadMs) {
        const std::vector<float> music = noiseMusic();
        PipeReader reader(pipe(), 2);
        const HSTREAM h = play(reader);
        ASSERT_NE(h, 0u);
        sleepMs(900);

        reader.hangUp();
        // The device is gone: the level keeps following the music meanwhile.
        int turns = 0;
        bool loud = (BASS_ChannelGetLevel(h) & 0xFFFF) > 35;
        const int64_t outage = nowNs();
        while (nowNs() - outage < 1200000000) {
            const bool now = (BASS_ChannelGetLevel(h) & 0xFFFF) > 35;
            turns += now != loud;
            loud = now;
            sleepMs(5);
        }
        reader.reopen();
        sleepMs(900);
        const bool back = reader.back();
        if (!back) reader.release();
        ASSERT_EQ(BASS_Free(), 1);  // the writer closes: the second spell ends
        reader.join();
        ASSERT_TRUE(back) << "no device was opened again within 0.9 s of the pipe's return";

        EXPECT_GE(turns, 4) << "the level stood still while the device was away";
        const Heard before = reader.spell(0), after = reader.spell(1);
        ASSERT_GT(before.stereo.size(), 2u * 22050) << "less than 0.5 s played before the loss";
        ASSERT_GT(after.stereo.size(), 2u * 22050) << "less than 0.5 s played after the return";

        // 0.1 s with sound from 0.35 s before the loss, and 0.1 s with sound from
        // 0.1 s after the return, found in the music.
        const size_t span = 4410;
        size_t atBefore = 0, atAfter = 0;
        const int64_t mBefore = findInMusic(music, before, before.stereo.size() / 2 - 15435, span, atBefore);
        const int64_t mAfter = findInMusic(music, after, 4410, span, atAfter);
        ASSERT_GE(mBefore, 0) << "what was played before the loss is not the music";
        ASSERT_GE(mAfter, 0) << "what was played after the return is not the music";
        // Nothing heard twice: the music after the return starts past all that
        // was heard before.
        const int64_t lastBefore = mBefore + int64_t(before.stereo.size() / 2 - atBefore);
        size_t firstSound = 0;
        while (2 * firstSound < after.stereo.size() && after.stereo[2 * firstSound] == 0.0f) ++firstSound;
        EXPECT_GE(mAfter - int64_t(atAfter - firstSound), lastBefore) << "music heard again after the return";
        // The music moved on by the time that passed, as the clock did: it runs
        // from the same start before the loss and after the return.
        const int64_t startBefore = musicStartNs(before, atBefore, mBefore, atBefore, before.stereo.size() / 2);
        const int64_t startAfter = musicStartNs(after, atAfter, mAfter, atAfter, atAfter + 17640);
        aheadMs = double(startBefore - startAfter) / 1e6;
        std::printf("music %+.1f ms from the clock after the return; the level turned %d times while away\n", aheadMs,
                    turns);
    }

    // The reader holds still for a second; the music's lead after.
    void stallAndGoOn(double& aheadMs) {
        const std::vector<float> music = noiseMusic();
        PipeReader reader(pipe(), 1);
        ASSERT_NE(play(reader), 0u);
        sleepMs(900);
        reader.hold(1000);
        sleepMs(1900);
        ASSERT_EQ(BASS_Free(), 1);
        reader.join();

        const Heard heard = reader.spell(0);
        // The stall: the longest wait between two reads.
        size_t stall = 1;
        for (size_t i = 1; i < heard.reads.size(); ++i) {
            const int64_t gap = heard.reads[i].second - heard.reads[i - 1].second;
            if (gap > heard.reads[stall].second - heard.reads[stall - 1].second) stall = i;
        }
        const int64_t stalledNs = heard.reads[stall].second - heard.reads[stall - 1].second;
        ASSERT_GT(stalledNs, 900000000) << "the reader did not hold still";
        const size_t resumed = heard.reads[stall].first;  // frames read by the end of the first read after it
        const size_t span = 4410;
        size_t atBefore = 0, atAfter = 0;
        const int64_t mBefore = findInMusic(music, heard, heard.reads[stall - 1].first - 15435, span, atBefore);
        const int64_t mAfter = findInMusic(music, heard, resumed + 4410, span, atAfter);
        ASSERT_GE(mBefore, 0);
        ASSERT_GE(mAfter, 0);
        const int64_t startBefore = musicStartNs(heard, atBefore, mBefore, atBefore, heard.reads[stall - 1].first + 1);
        const int64_t startAfter = musicStartNs(heard, atAfter, mAfter, atAfter, atAfter + 17640);
        aheadMs = double(startBefore - startAfter) / 1e6;
        std::printf("stalled %.0f ms; music %+.1f ms from the clock after it\n", stalledNs / 1e6, aheadMs);
    }

    // A run passes when the music is within 50 ms of the clock. The check is
    // against the reader's own clock, which a loaded machine can hold up for
    // longer: a wrong layer fails every try (by a second), a held-up run
    // rarely three times.
    template <typename Run>
    void expectOnTheClock(Run run) {
        std::string seen;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            double aheadMs = 1e9;
            (this->*run)(aheadMs);
            if (HasFatalFailure()) return;
            if (std::fabs(aheadMs) <= 50.0) return;
            seen += "try " + std::to_string(attempt) + ": music " + std::to_string(aheadMs) + " ms ahead of the clock\n";
            BASS_Free();
            ++attempt_;
        }
        ADD_FAILURE() << seen;
    }

    void (*previousPipe)(int) = nullptr;
    int attempt_ = 0;
    std::string pipe() const { return file("played" + std::to_string(attempt_) + ".pipe"); }
};

TEST_F(DeviceLossTest, TheMusicComesBackWhereTheClockHasReachedAndTheSignalsMoveMeanwhile) {
    expectOnTheClock(&DeviceLossTest::lossAndReturn);
}

// The device stops asking for sound for a second (a sound server's stall; the
// pipe's reader holds still) and then goes on: the music goes on where the
// clock has reached, not where it stopped.
TEST_F(DeviceLossTest, AfterADeviceStallsTheMusicGoesOnWhereTheClockHasReached) {
    expectOnTheClock(&DeviceLossTest::stallAndGoOn);
}

}  // namespace
