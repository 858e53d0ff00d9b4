// The web audio layer's BASS_* calls over a stand-in browser: its answers and
// error codes, what it queues where, and signals that follow the context's
// clock (or the page's, with no Web Audio), muted or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bass/analysis.h"
#include "bass/bass.h"
#include "bass/bass_errors.h"
#include "fake_browser.h"
#include "ogg_fixture.h"
#include "web_audio/web_layer.h"

namespace {

constexpr double kFrameMs = 16.0;
constexpr int kToneBin = 40;
constexpr float kToneAmplitude = 0.5f;
// One frame's look-ahead at a 16 ms pace, in frames.
constexpr int64_t kLeadFrames = 705;

struct Reading {
    uint32_t level;
    int peakBin;
    int64_t heardFrame;
};

class WebLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeBrowser = FakeBrowser{};
        dir = makeTempDir();
        // One second of silence, then a tone for two.
        StereoSamples s = silence(3.0);
        addSine(s, kToneBin, kToneAmplitude, 1.0, 3.0);
        writeOggVorbis(file("m.ogg"), s);
    }
    void TearDown() override {
        BASS_Free();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }

    // Init, the stream, the dialog, then the start and the play in one
    // gesture, as the music player does. A browser that lets pages sound
    // without a gesture has the context running from the start.
    HSTREAM startShow(DWORD volume = 100, bool runningBefore = false) {
        BASS_Init(-1, 44100, 0, nullptr);
        const HSTREAM s = BASS_StreamCreateFile(0, file("m.ogg").c_str(), 0, 0, 0);
        EXPECT_NE(s, 0u);
        BASS_SetVolume(volume);
        if (runningBefore) fakeBrowser.state = "running";
        fakeBrowser.advance(100);
        BASS_Start();
        EXPECT_EQ(BASS_StreamPlay(s, 0, kBassLoop), 1);
        return s;
    }

    // One show frame: time passes, then the spectrum and the level are read.
    static Reading frame(HSTREAM s) {
        fakeBrowser.advance(kFrameMs);
        float spectrum[kSpectrumBins];
        EXPECT_EQ(BASS_ChannelGetData(s, spectrum, kBassFft2048), kSpectrumBins * sizeof(float));
        const DWORD level = BASS_ChannelGetLevel(s);
        const int peak = int(std::max_element(spectrum, spectrum + kSpectrumBins) - spectrum);
        return {level & 0xFFFF, peak, webAudioHeardFrame()};
    }

    // Frames until `seconds` of music have been heard; the last reading.
    static Reading frameAtMusicSecond(HSTREAM s, double seconds) {
        Reading r = frame(s);
        while (r.heardFrame < int64_t(seconds * kSampleRate)) r = frame(s);
        return r;
    }

    std::string dir;
};

TEST_F(WebLayerTest, CallsBeforeInitOrAfterFreeFailWithTheInitCode) {
    for (bool freed : {false, true}) {
        if (freed) {
            ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
            ASSERT_EQ(BASS_Free(), 1);
            EXPECT_EQ(fakeBrowser.state, "closed");
            EXPECT_FALSE(fakeBrowser.attached);
        }
        float spectrum[kSpectrumBins];
        EXPECT_EQ(BASS_StreamCreateFile(0, file("m.ogg").c_str(), 0, 0, 0), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorInit);
        EXPECT_EQ(BASS_ChannelGetData(1, spectrum, kBassFft2048), kBassFailed);
        EXPECT_EQ(BASS_ChannelGetLevel(1), kBassFailed);
        EXPECT_EQ(BASS_SetVolume(0), 0);
        EXPECT_EQ(BASS_Start(), 0);
        EXPECT_EQ(BASS_StreamPlay(1, 0, 0), 0);
        EXPECT_EQ(BASS_Stop(), 0);
        EXPECT_EQ(BASS_Free(), 0);
        EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorInit);
    }
    EXPECT_EQ(BASS_GetVersion(), 0x70001u);
}

TEST_F(WebLayerTest, InitAnswersAndCodes) {
    const struct {
        int device;
        DWORD freq;
        int browserAnswer;
        BOOL result;
        int code;
        const char* state;  // the context afterwards
    } cases[] = {
        {-1, 44100, kBassOk, 1, kBassOk, "suspended"},  // before a gesture, as a browser makes it
        {1, 44100, kBassOk, 1, kBassOk, "suspended"},
        {0, 44100, kBassOk, 1, kBassOk, "none"},  // no sound asked for: the silent clock
        {5, 44100, kBassOk, 0, kBassErrorDevice, "none"},
        {-1, 48000, kBassOk, 0, kBassErrorFormat, "none"},
        {-1, 44100, kBassErrorDriver, 0, kBassErrorDriver, "none"},  // no Web Audio
        {-1, 44100, kBassErrorDevice, 0, kBassErrorDevice, "none"},  // a context refused
    };
    for (const auto& c : cases) {
        fakeBrowser = FakeBrowser{};
        fakeBrowser.openResult = c.browserAnswer;
        EXPECT_EQ(BASS_Init(c.device, c.freq, 0, nullptr), c.result) << c.device << " " << c.freq;
        EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.device << " " << c.freq;
        EXPECT_EQ(fakeBrowser.state, c.state) << c.device << " " << c.freq;
        EXPECT_TRUE(fakeBrowser.attached);  // even failed, the layer runs on
        EXPECT_EQ(BASS_Init(c.device, c.freq, 0, nullptr), 0);
        EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorAlready);
        EXPECT_EQ(BASS_Free(), 1);
    }
}

TEST_F(WebLayerTest, StreamAndArgumentErrors) {
    ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
    std::ofstream(file("text.ogg")) << "not a music file at all\n";
    const struct {
        std::string path;
        int code;
    } files[] = {{file("missing.ogg"), kBassErrorFileOpen}, {file("text.ogg"), kBassErrorFileForm}};
    for (const auto& f : files) {
        EXPECT_EQ(BASS_StreamCreateFile(0, f.path.c_str(), 0, 0, 0), 0u) << f.path;
        EXPECT_EQ(BASS_ErrorGetCode(), f.code) << f.path;
    }
    EXPECT_EQ(BASS_StreamCreateFile(1, file("m.ogg").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorParam);

    const HSTREAM s = BASS_StreamCreateFile(0, file("m.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    float spectrum[kSpectrumBins];
    EXPECT_EQ(BASS_StreamPlay(s + 1, 0, 0), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorHandle);
    EXPECT_EQ(BASS_ChannelGetLevel(0), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorHandle);
    EXPECT_EQ(BASS_ChannelGetData(s, spectrum, 2048), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorParam);
    EXPECT_EQ(BASS_SetVolume(101), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorParam);
    EXPECT_EQ(webAudioHeardFrame(), -1);  // no spectrum read yet
}

TEST_F(WebLayerTest, MusicIsQueuedFromTheContextsNowAndHeardOnItsClock) {
    for (bool runningBefore : {false, true}) {
        SCOPED_TRACE(runningBefore ? "context running before the gesture" : "context resumed by the gesture");
        BASS_Free();
        fakeBrowser = FakeBrowser{};
        const HSTREAM s = startShow(100, runningBefore);
        const auto& q = fakeBrowser.queued;
        ASSERT_FALSE(q.empty());
        // At the context's now when play was asked: a suspended context's time
        // stands still until it starts, a running one needs a moment to take
        // the chunk. Then back to back for a little over a second.
        const double start = runningBefore ? 0.1 + 2048.0 / kSampleRate : 0.0;
        EXPECT_NEAR(q.front().when, start, 1e-9);
        fakeBrowser.advance(0);
        EXPECT_EQ(fakeBrowser.state, "running");
        for (size_t i = 1; i < q.size(); ++i) {
            EXPECT_NEAR(q[i].when, q[i - 1].when + q[i - 1].frames / double(kSampleRate), 1e-9) << i;
        }
        const double queuedEnd = q.back().when + q.back().frames / double(kSampleRate);
        EXPECT_GT(queuedEnd, start + 1.0);

        // What is heard is the context's time less its output latency, plus a
        // frame's look-ahead once the pace is known.
        Reading r{};
        for (int i = 0; i < 20; ++i) r = frame(s);
        const double heard = fakeBrowser.contextTime - fakeBrowser.outputLatency;
        EXPECT_NEAR(double(r.heardFrame), (heard - q.front().when) * kSampleRate + kLeadFrames, 1.0);

        // Silence for the first second of music, then the tone.
        r = frameAtMusicSecond(s, 0.9);
        EXPECT_EQ(r.level, 0u);
        r = frameAtMusicSecond(s, 1.5);
        EXPECT_NEAR(double(r.level), kToneAmplitude * 128, 3.0);
        EXPECT_EQ(r.peakBin, kToneBin);

        // The queue kept ahead of the context all along, with no gap.
        for (size_t i = 1; i < q.size(); ++i) {
            ASSERT_NEAR(q[i].when, q[i - 1].when + q[i - 1].frames / double(kSampleRate), 1e-9) << i;
        }
        EXPECT_GT(q.back().when, fakeBrowser.contextTime + 1.0);
    }
}

TEST_F(WebLayerTest, WhatIsHeardNeverStepsBack) {
    const HSTREAM s = startShow();
    const Reading before = frameAtMusicSecond(s, 1.0);
    // The browser's reading of its output falls back by 50 ms (its output
    // latency grew by more than a frame): the show holds where it was.
    fakeBrowser.outputLatency += 0.05;
    int64_t last = before.heardFrame;
    for (int i = 0; i < 3; ++i) {
        const Reading r = frame(s);
        EXPECT_GE(r.heardFrame, last) << i;
        last = r.heardFrame;
    }
    EXPECT_EQ(last, before.heardFrame);
    for (int i = 0; i < 10; ++i) last = frame(s).heardFrame;
    EXPECT_GT(last, before.heardFrame);
}

TEST_F(WebLayerTest, MutedMusicStillPlaysAndDrivesTheSignals) {
    Reading loud[2];
    for (int muted = 0; muted < 2; ++muted) {
        fakeBrowser = FakeBrowser{};
        const HSTREAM s = startShow(muted ? 0 : 100);
        EXPECT_EQ(fakeBrowser.gain, muted ? 0.0f : 1.0f);
        EXPECT_FALSE(fakeBrowser.queued.empty());
        loud[muted] = frameAtMusicSecond(s, 2.0);
        BASS_Free();
    }
    EXPECT_GT(loud[1].level, 35u);
    EXPECT_EQ(loud[1].level, loud[0].level);
    EXPECT_EQ(loud[1].heardFrame, loud[0].heardFrame);
}

TEST_F(WebLayerTest, TheTimerKeepsTheSoundGoingWhileNoFrameComes) {
    startShow();
    const auto& q = fakeBrowser.queued;
    // Three seconds with no frame: only the page's timer tops the queue up.
    for (int i = 0; i < 12; ++i) {
        fakeBrowser.advance(250);
        webAudioTopUp();
        const double end = q.back().when + q.back().frames / double(kSampleRate);
        ASSERT_GT(end, fakeBrowser.contextTime + 1.0) << i;
    }
    for (size_t i = 1; i < q.size(); ++i) {
        ASSERT_NEAR(q[i].when, q[i - 1].when + q[i - 1].frames / double(kSampleRate), 1e-9) << i;
    }
}

TEST_F(WebLayerTest, AfterTheQueueRanDryTheMusicIsHeardWhereTheContextsClockHasGot) {
    // A hidden tab whose timers stalled for 5 s while its context played on.
    const HSTREAM s = startShow();
    const Reading before = frameAtMusicSecond(s, 0.5);
    const double offsetBefore = before.heardFrame / double(kSampleRate) - fakeBrowser.contextTime;
    fakeBrowser.advance(5000);
    frame(s);
    Reading after = frame(s);
    for (int i = 0; i < 10; ++i) after = frame(s);  // past the lead-in's silence
    const double offsetAfter = after.heardFrame / double(kSampleRate) - fakeBrowser.contextTime;
    // 5 s of music skipped: the music keeps its place on the clock.
    EXPECT_NEAR(offsetAfter, offsetBefore, 1.0 / kSampleRate);
    EXPECT_GT(after.heardFrame - before.heardFrame, int64_t(5.1 * kSampleRate));
}

// How far the music heard is ahead of the page's clock, in seconds.
double aheadOfPage(const Reading& r) {
    return r.heardFrame / double(kSampleRate) - fakeBrowser.pageMs / 1000.0;
}

TEST_F(WebLayerTest, AContextTheBrowserStoppedCatchesUpWithThePagesClock) {
    // A phone's browser stops the sound of a hidden tab for 5 s; the page's
    // timer runs on.
    const HSTREAM s = startShow();
    const double before = aheadOfPage(frameAtMusicSecond(s, 0.5));
    fakeBrowser.state = "suspended";
    for (int i = 0; i < 20; ++i) {
        fakeBrowser.advance(250);
        webAudioTopUp();
    }
    fakeBrowser.state = "running";
    // What was queued before plays out first (1.5 s), then the music is
    // where the page's clock is.
    Reading after = frame(s);
    for (int i = 0; i < 125; ++i) after = frame(s);
    EXPECT_NEAR(aheadOfPage(after), before, 0.12);
}

TEST_F(WebLayerTest, TheMusicKeepsToThePagesClockWhenTheContextsRunsSlow) {
    // A context clock at 0.9 of the page's (Firefox's mock one under load):
    // 20 s of frames, and the music never falls more than the catch-up's
    // tenth of a second, and what the 1.5 s already queued lose playing
    // slow, behind (it would be 2 s by the end without catching up).
    fakeBrowser.contextRate = 0.9;
    const HSTREAM s = startShow();
    const double start = aheadOfPage(frameAtMusicSecond(s, 0.5));
    double worst = 0;
    for (int i = 0; i < 1250; ++i) worst = std::max(worst, start - aheadOfPage(frame(s)));
    EXPECT_LT(worst, 0.1 / 0.9 + 1.5 * 0.1 + 0.02);
    EXPECT_GT(worst, 0.05);  // it did fall behind, and caught up
}

TEST_F(WebLayerTest, StopHoldsWhatIsHeard) {
    const HSTREAM s = startShow();
    frameAtMusicSecond(s, 1.5);
    ASSERT_EQ(BASS_Stop(), 1);
    EXPECT_EQ(fakeBrowser.state, "suspended");
    const Reading held = frame(s);
    for (int i = 0; i < 30; ++i) {
        const Reading r = frame(s);
        ASSERT_EQ(r.heardFrame, held.heardFrame);
        ASSERT_EQ(r.level, held.level);
    }
    ASSERT_EQ(BASS_Free(), 1);
    EXPECT_EQ(fakeBrowser.state, "closed");
}

TEST_F(WebLayerTest, WithoutWebAudioThePagesClockDrivesTheSignals) {
    fakeBrowser.openResult = kBassErrorDriver;
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorDriver);
    const HSTREAM s = BASS_StreamCreateFile(0, file("m.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    BASS_Start();
    ASSERT_EQ(BASS_StreamPlay(s, 0, kBassLoop), 1);
    EXPECT_TRUE(fakeBrowser.queued.empty());
    EXPECT_EQ(fakeBrowser.contextTime, 0.0);

    const double startMs = fakeBrowser.pageMs;
    EXPECT_EQ(frameAtMusicSecond(s, 0.9).level, 0u);
    const Reading r = frameAtMusicSecond(s, 1.5);
    EXPECT_NEAR(double(r.level), kToneAmplitude * 128, 3.0);
    EXPECT_EQ(r.peakBin, kToneBin);
    // In step with the page's clock: 1.5 s of music after about 1.5 s (and
    // the lead-in), less a frame's look-ahead.
    EXPECT_NEAR(fakeBrowser.pageMs - startMs, 1500.0 + 2048 * 1000.0 / kSampleRate - 16.0, 17.0);

    BASS_Stop();
    const Reading held = frame(s);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(frame(s).heardFrame, held.heardFrame);
}

}  // namespace
