// The live audio layer over SDL: its answers, its errors, and what it plays
// and hears, through SDL's dummy driver (real time, no sound), its disk driver
// (records what was played) and a driver that cannot start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <vector>

#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "layer_fixture.h"
#include "win/win.h"

namespace {

// Linux lists each thread of the process as an entry in this directory; the entries starting with
// a dot are the directory itself and its parent.
int threadCount() {
    int n = 0;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') ++n;
    }
    closedir(d);
    return n;
}

uint32_t leftLevel(DWORD word) {
    return word & 0xFFFF;
}

TEST(LayerVersion, Is1Point7) {
    // The major number is in the low word and the minor number in the high word: 7 << 16 | 1.
    EXPECT_EQ(BASS_GetVersion(), 0x70001u);
}

// Nothing here calls BASS_Init, and the error code is read straight after the call it belongs to,
// before another call can replace it.
TEST_F(LayerTest, CallsBeforeInitFailWithTheInitCode) {
    EXPECT_EQ(BASS_StreamCreateFile(0, file("a.ogg").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorInit);
    EXPECT_EQ(BASS_ChannelGetLevel(1), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorInit);
    EXPECT_EQ(BASS_Start(), 0);
    EXPECT_EQ(BASS_Free(), 0);
}

TEST_F(LayerTest, InitAnswersAndCodes) {
    // The first row is the plain success; each later row changes one thing in it, the device, the
    // rate or the driver, so the code can be traced to that change.
    const struct {
        const char* driver;
        int device;
        DWORD freq;
        BOOL result;
        int code;
    } cases[] = {
        {"dummy", -1, 44100, 1, kBassOk},
        {"dummy", 0, 44100, 1, kBassOk},  // no sound asked for: the silent clock
        {"dummy", 5, 44100, 0, kBassErrorDevice},
        {"dummy", -1, 48000, 0, kBassErrorFormat},
        {"kx52-no-such-driver", -1, 44100, 0, kBassErrorDriver},
    };
    for (const auto& c : cases) {
        // The driver has to be chosen before BASS_Init, which opens the device.
        useDriver(c.driver);
        EXPECT_EQ(BASS_Init(c.device, c.freq, 0, nullptr), c.result) << c.driver << " " << c.device;
        EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.driver << " " << c.device;
        // Initialised either way: a second Init is refused, Free succeeds.
        EXPECT_EQ(BASS_Init(c.device, c.freq, 0, nullptr), 0);
        EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorAlready);
        // Without this the next row would be refused as already initialised.
        EXPECT_EQ(BASS_Free(), 1);
    }
}

TEST_F(LayerTest, UnplayableFilesGiveHandleZeroAndACode) {
    StereoSamples s = silence(1.0);
    addSine(s, 93, 0.5f, 0.0, 1.0);
    writeOggVorbis(file("good.ogg"), s);
    // The same samples are labelled as 48000 Hz, so this file differs from the good one in its
    // rate.
    writeOggVorbis(file("48k.ogg"), s, 2, 48000);
    std::ifstream in(file("good.ogg"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(file("empty.ogg"), std::ios::binary);
    std::ofstream(file("cut-in-headers.ogg"), std::ios::binary) << bytes.substr(0, 200);
    std::ofstream(file("cut-in-audio.ogg"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    std::ofstream(file("garbage.ogg"), std::ios::binary) << std::string(5000, 'k');

    // Without a first BASS_Init every call below would report the init error in place of the
    // file's own code.
    ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
    const struct {
        const char* name;
        int code;
    } cases[] = {{"missing.ogg", kBassErrorFileOpen},      {"empty.ogg", kBassErrorFileForm},
                 {"cut-in-headers.ogg", kBassErrorFileForm}, {"cut-in-audio.ogg", kBassErrorFileForm},
                 {"garbage.ogg", kBassErrorFileForm}};
    for (const auto& c : cases) {
        EXPECT_EQ(BASS_StreamCreateFile(0, file(c.name).c_str(), 0, 0, 0), 0u) << c.name;
        EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.name;
    }
    // The handle 0 that such a call gives fails cleanly in every later call.
    float spectrum[1024];
    EXPECT_EQ(BASS_StreamPlay(0, 0, kBassLoop), 0);
    EXPECT_EQ(BASS_ChannelGetData(0, spectrum, kBassFft2048), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorHandle);
    EXPECT_EQ(BASS_ChannelGetLevel(0), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorHandle);

    // Another sample rate is resampled, not refused.
    for (const char* name : {"good.ogg", "48k.ogg"}) {
        EXPECT_NE(BASS_StreamCreateFile(0, file(name).c_str(), 0, 0, 0), 0u) << name;
        // The last code set above was kBassErrorHandle, so this also shows that a successful call
        // resets the code.
        EXPECT_EQ(BASS_ErrorGetCode(), kBassOk) << name;
    }
}

TEST_F(LayerTest, SineAtABinCentrePeaksInThatBin) {
    StereoSamples s = silence(1.0);
    addSine(s, 93, 1.0f, 0.0, 1.0);
    writeOggVorbis(file("sine.ogg"), s);
    ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
    const HSTREAM h = BASS_StreamCreateFile(0, file("sine.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    float spectrum[1024];
    // Before playing, silence is heard.
    ASSERT_EQ(BASS_ChannelGetData(h, spectrum, kBassFft2048), 4096u);
    EXPECT_EQ(spectrum[93], 0.0f);
    ASSERT_EQ(BASS_Start(), 1);
    ASSERT_EQ(BASS_StreamPlay(h, 0, 0), 1);
    sleepMs(250);  // well past the first 2048 frames heard, well before the end
    ASSERT_EQ(BASS_ChannelGetData(h, spectrum, kBassFft2048), 4096u);
    size_t peak = 0;
    for (size_t k = 0; k < 1024; ++k) {
        // A NaN compares false with everything, so without this check a broken bin could slip past
        // the search for the peak.
        ASSERT_TRUE(std::isfinite(spectrum[k]));
        ASSERT_GE(spectrum[k], 0.0f);
        if (spectrum[k] > spectrum[peak]) peak = k;
    }
    EXPECT_EQ(peak, 93u);
    EXPECT_NEAR(spectrum[93], kSpectrumGain, 0.02f * kSpectrumGain);
    const DWORD level = BASS_ChannelGetLevel(h);
    // Full scale reads 128; the margin of two allows for the lossy coding.
    EXPECT_GE(leftLevel(level), 126u);
    EXPECT_GE(level >> 16, 126u);
    // A plain 1024 in place of the FFT flag is not accepted, even with a valid handle that is
    // playing.
    EXPECT_EQ(BASS_ChannelGetData(h, spectrum, 1024), kBassFailed);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorParam);
}

// Counts the separate loud spells heard while polling the level for `ms`.
int loudSpells(HSTREAM h, int ms) {
    // Counts the changes from quiet to loud, so a burst seen in many polls counts once. As loud
    // starts out false, a burst already sounding at the first poll counts too.
    int spells = 0;
    bool loud = false;
    const uint32_t start = timeGetTime();
    // The unsigned subtraction gives the right elapsed time even if the millisecond counter wraps
    // to 0 in between.
    while (timeGetTime() - start < uint32_t(ms)) {
        // 35 is the highest level counted as quiet; a peak of 0.28125 gives 36. The polls come
        // every 2 ms, far closer together than the 60 ms a burst lasts in the test below.
        const bool now = leftLevel(BASS_ChannelGetLevel(h)) > 35;
        if (now && !loud) ++spells;
        loud = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return spells;
}

TEST_F(LayerTest, Flag4LoopsTheStream) {
    // 0.25 s with a burst in [0.03, 0.09): heard again every 0.25 s when looping.
    StereoSamples s = silence(0.25);
    addSine(s, 93, 0.9f, 0.03, 0.09);
    writeOggVorbis(file("short.ogg"), s);
    const struct {
        DWORD flags;
        int minSpells, maxSpells;
    } cases[] = {{0, 1, 1}, {kBassLoop, 3, 3}};
    for (const auto& c : cases) {
        // Each pass initialises and frees the layer, so the second starts with no stream left from
        // the first.
        ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
        const HSTREAM h = BASS_StreamCreateFile(0, file("short.ogg").c_str(), 0, 0, 0);
        ASSERT_NE(h, 0u);
        ASSERT_EQ(BASS_StreamPlay(h, 0, c.flags), 1);
        // The looped stream would sound a fourth time at 0.78 s, so 650 ms ends safely between the
        // third burst and the fourth.
        const int spells = loudSpells(h, 650);  // bursts at 0.03, 0.28, 0.53 s
        EXPECT_GE(spells, c.minSpells) << "flags " << c.flags;
        EXPECT_LE(spells, c.maxSpells) << "flags " << c.flags;
        ASSERT_EQ(BASS_Free(), 1);
    }
}

TEST_F(LayerTest, VolumeZeroSendsSilenceWhileTheLevelFollowsTheMusic) {
    StereoSamples s = silence(1.0);
    addSine(s, 93, 0.5f, 0.0, 1.0);
    writeOggVorbis(file("half.ogg"), s);
    const struct {
        DWORD volume;
        bool silentOutput;
    } cases[] = {{0, true}, {100, false}};
    for (const auto& c : cases) {
        // Each volume records into its own file, so the loud run cannot be mistaken for the silent
        // one.
        const std::string raw = file("played-" + std::to_string(c.volume) + ".raw");
        useDriver("disk");  // plays in real time into a file
        // The variable must be set before BASS_Init, when SDL opens the file.
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
        ASSERT_EQ(BASS_SetVolume(c.volume), 1);
        const HSTREAM h = BASS_StreamCreateFile(0, file("half.ogg").c_str(), 0, 0, 0);
        ASSERT_NE(h, 0u);
        ASSERT_EQ(BASS_StreamPlay(h, 0, 0), 1);
        sleepMs(300);
        // Half amplitude reads 0.5 x 128 = 64 at either volume: the level and the spectrum are
        // taken from the music before the volume is applied.
        EXPECT_NEAR(double(leftLevel(BASS_ChannelGetLevel(h))), 64.0, 2.0) << "volume " << c.volume;
        float spectrum[1024];
        ASSERT_EQ(BASS_ChannelGetData(h, spectrum, kBassFft2048), 4096u);
        EXPECT_NEAR(spectrum[93], 0.5f * kSpectrumGain, 0.01f * kSpectrumGain) << "volume " << c.volume;
        // The recording is read only after this, when the device is closed and no longer writing
        // to it.
        ASSERT_EQ(BASS_Free(), 1);

        // What went to the device: 32-bit float stereo.
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The division drops an incomplete last float, and the copy below takes only the whole
        // ones.
        std::vector<float> played(bytes.size() / sizeof(float));
        std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
        // An empty recording would have a peak of 0 and pass as silent output, so some sound data
        // must have been written first.
        ASSERT_GT(played.size(), 2u * 4410) << "at least 0.1 s played";
        float peak = 0.0f;
        for (float v : played) peak = std::max(peak, std::fabs(v));
        if (c.silentOutput) {
            EXPECT_EQ(peak, 0.0f);
        } else {
            EXPECT_NEAR(peak, 0.5f, 0.02f);
        }
    }
}

TEST_F(LayerTest, WithoutADeviceTheStreamPlaysOnASilentClock) {
    StereoSamples s = silence(1.0);
    // The tone starts at 0.2 s, so the level has to be low right after the start and high at 0.4
    // s. That shows the position moves on with time although there is no device.
    addSine(s, 93, 0.9f, 0.2, 1.0);
    writeOggVorbis(file("late.ogg"), s);
    useDriver("kx52-no-such-driver");
    // The call answers 0, yet the layer is initialised and the calls below work as usual.
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), kBassErrorDriver);
    const HSTREAM h = BASS_StreamCreateFile(0, file("late.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(BASS_StreamPlay(h, 0, 0), 1);
    EXPECT_LE(leftLevel(BASS_ChannelGetLevel(h)), 35u);
    sleepMs(400);
    // An amplitude of 0.9 reads about 0.9 x 128 = 115, so 110 leaves room for the coding loss.
    EXPECT_GE(leftLevel(BASS_ChannelGetLevel(h)), 110u);
}

TEST_F(LayerTest, FreeLeavesNoThreadBehind) {
    StereoSamples s = silence(2.0);
    addSine(s, 93, 0.5f, 0.0, 2.0);
    writeOggVorbis(file("tone.ogg"), s);
    // Some runtimes (ThreadSanitizer's) start a helper thread with the first
    // thread of the program: let that happen before counting.
    std::thread([] {}).join();
    const int before = threadCount();
    for (const char* driver : {"dummy", "kx52-no-such-driver"}) {
        useDriver(driver);
        // The result is not checked, because the second driver is meant to fail here.
        BASS_Init(-1, 44100, 0, nullptr);
        const HSTREAM h = BASS_StreamCreateFile(0, file("tone.ogg").c_str(), 0, 0, 0);
        ASSERT_NE(h, 0u);
        // Looping keeps the stream playing until BASS_Stop, so the threads are stopped while still
        // at work.
        ASSERT_EQ(BASS_StreamPlay(h, 0, kBassLoop), 1);
        sleepMs(50);
        // Shows that playing does start a thread; otherwise the equal counts at the end would
        // prove nothing.
        EXPECT_GT(threadCount(), before) << driver;
        ASSERT_EQ(BASS_Stop(), 1);
        ASSERT_EQ(BASS_Free(), 1);
        // Counted straight after BASS_Free, so the threads must have ended before it returns, not
        // some time later.
        EXPECT_EQ(threadCount(), before) << driver;
    }
}

}  // namespace
