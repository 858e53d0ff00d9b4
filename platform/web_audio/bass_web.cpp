// The BASS_* calls in a web page: the music decoded in the module, queued to
// the browser's audio ahead of time (Schedule), and analysed where the
// context's clock says it is being heard, with the same analysis and frame
// pace as the desktop layer. Without Web Audio a silent clock stands in, so
// the signals still follow the music. One thread (the page's); one stream at
// a time: creating a second one replaces the first.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bass/analysis.h"
#include "bass/bass.h"
#include "bass/bass_errors.h"
#include "bass/frame_pace.h"
#include "bass/music_decoder.h"
#include "web_audio/browser_audio.h"
#include "web_audio/schedule.h"
#include "web_audio/silent_clock.h"
#include "web_audio/web_layer.h"

namespace {

constexpr DWORD kMaxVolume = 100;
// How far a context's clock may fall behind the page's before the music
// skips ahead to the page's: a tenth of a second, more than a clock's reading
// jitters, less than a viewer notices between picture and sound.
constexpr int64_t kCatchUpFrames = 4410;

struct Layer {
    bool initialised = false;
    bool context = false;  // a Web Audio context; else the silent clock
    SilentClock clock;
    Schedule schedule;
    FramePace pace;  // the show's frame period, from its spectrum calls
    std::unique_ptr<MusicDecoder> music;
    HSTREAM handle = 0;
    HSTREAM lastHandle = 0;
    int error = kBassOk;
    int64_t heardMusicFrame = -1;
    int64_t heardFloor = 0;  // the latest context frame found heard
    // A moment when the context ran: the page's clock and the context's
    // then, to tell how much of the page's time the context has not played.
    bool anchored = false;
    double anchorMs = 0;
    int64_t anchorFrame = 0;
};

Layer& layer() {
    static Layer* l = new Layer;
    return *l;
}

template <typename T>
T fail(Layer& l, int code, T result) {
    l.error = code;
    return result;
}

template <typename T>
T succeed(Layer& l, T result) {
    l.error = kBassOk;
    return result;
}

bool validStream(const Layer& l, DWORD handle) {
    return handle != 0 && handle == l.handle && l.music;
}

int64_t toFrames(double seconds) {
    return std::llround(seconds * kSampleRate);
}

int64_t nowFrame(const Layer& l) {
    return toFrames(l.context ? browser::contextNow() : l.clock.seconds(browser::nowMs()));
}

// The context frame the show sees now: what is being heard, one frame of
// the show's own pace ahead. A browser's output clock moves in bursts and
// its reading can step back a little; what was heard stays heard.
int64_t seenFrame(Layer& l) {
    const double heard = l.context ? browser::contextHeard() : l.clock.seconds(browser::nowMs());
    l.heardFloor = std::max(l.heardFloor, toFrames(heard));
    return l.heardFloor + l.pace.leadNs() * kSampleRate / 1000000000;
}

// The show's picture follows the page's clock, so the sound must too. A
// context whose clock falls behind the page's (a browser that stopped it in
// a hidden tab, a clock that runs slow) has the music skip what it lost.
// The time from the start or resume to the context's running is not lost.
void followPageClock(Layer& l, int64_t now, bool running) {
    if (!l.context || !running || !l.schedule.playing()) return;
    const double ms = browser::nowMs();
    const int64_t lost = toFrames((ms - l.anchorMs) / 1000.0) - (now - l.anchorFrame);
    if (l.anchored && lost < kCatchUpFrames) return;
    if (l.anchored) l.schedule.skipAhead(lost);
    l.anchored = true;
    l.anchorMs = ms;
    l.anchorFrame = now;
}

void topUp(Layer& l) {
    if (!l.music) return;
    MusicDecoder& music = *l.music;
    const bool context = l.context;
    const bool running = l.context ? browser::contextRunning() : l.clock.running();
    const int64_t now = nowFrame(l);
    followPageClock(l, now, running);
    l.schedule.topUp(
        now, running, [&](float* stereo, size_t frames) { return music.read(stereo, frames); },
        [&] { return music.rewind(); },
        [&](const float* stereo, uint32_t frames, int64_t at) {
            if (context) browser::queueChunk(stereo, frames, double(at) / kSampleRate);
        });
}

}  // namespace

void webAudioTopUp() {
    Layer& l = layer();
    if (l.initialised) topUp(l);
}

int64_t webAudioHeardFrame() {
    return layer().heardMusicFrame;
}

DWORD BASS_GetVersion() {
    return kBassVersion;
}

int BASS_ErrorGetCode() {
    return layer().error;
}

BOOL BASS_Init(int device, DWORD freq, DWORD, void*) {
    Layer& l = layer();
    if (l.initialised) return fail(l, kBassErrorAlready, 0);
    // Device -1 (or 1) is the default output, 0 asks for no sound at all.
    int error = kBassOk;
    if (freq != DWORD(kSampleRate)) {
        error = kBassErrorFormat;
    } else if (device != -1 && device != 0 && device != 1) {
        error = kBassErrorDevice;
    }
    if (error == kBassOk && device != 0) error = browser::openContext();
    l.context = error == kBassOk && device != 0;
    l.clock.restart(browser::nowMs());
    l.schedule.restart();
    l.pace.restart();
    l.heardMusicFrame = -1;
    l.heardFloor = 0;
    l.anchored = false;
    browser::attach();
    l.initialised = true;
    return error == kBassOk ? succeed(l, 1) : fail(l, error, 0);
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD) {
    Layer& l = layer();
    if (!l.initialised) return fail<HSTREAM>(l, kBassErrorInit, 0);
    if (mem || offset != 0 || length != 0 || !file) return fail<HSTREAM>(l, kBassErrorParam, 0);
    auto fresh = std::make_unique<MusicDecoder>();
    const int error = fresh->open(static_cast<const char*>(file));
    if (error != kBassOk) return fail<HSTREAM>(l, error, 0);
    l.music = std::move(fresh);
    l.schedule.restart();
    l.handle = ++l.lastHandle;
    if (l.handle == 0) l.handle = ++l.lastHandle;
    return succeed(l, l.handle);
}

BOOL BASS_SetVolume(DWORD volume) {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (volume > kMaxVolume) return fail(l, kBassErrorParam, 0);
    // The gain sits after the queue: muted music is still queued and analysed.
    browser::setGain(float(volume) / float(kMaxVolume));
    return succeed(l, 1);
}

BOOL BASS_Start() {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    // Called inside the user's gesture: the only moment a browser lets a
    // context start sounding.
    if (l.context) browser::resumeContext();
    l.anchored = false;
    l.clock.resume(browser::nowMs());
    return succeed(l, 1);
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD flags) {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, 0);
    // A page cannot wait for the first sound: the music is placed just after
    // the context's now, and what is heard follows the context's clock.
    l.schedule.play((flags & kBassLoop) != 0);
    topUp(l);
    return succeed(l, 1);
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, kBassFailed);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, kBassFailed);
    if (length != kBassFft2048 || !buffer) return fail(l, kBassErrorParam, kBassFailed);
    // One call per frame: its pace is how long a frame stays on screen, and
    // both readings of the frame look that far ahead.
    l.pace.tick(int64_t(browser::nowMs() * 1e6));
    topUp(l);
    const int64_t seen = seenFrame(l);
    float heard[kSpectrumFrames * 2];
    l.schedule.copyHeard(seen, heard, kSpectrumFrames);
    analyseSpectrum(heard, kSpectrumFrames, kSpectrumFrames, static_cast<float*>(buffer));
    l.heardMusicFrame = l.schedule.musicFrameAt(seen);
    return succeed<DWORD>(l, kSpectrumBins * sizeof(float));
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, kBassFailed);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, kBassFailed);
    float heard[kLevelFrames * 2];
    l.schedule.copyHeard(seenFrame(l), heard, kLevelFrames);
    return succeed(l, analyseLevel(heard, kLevelFrames, kLevelFrames));
}

BOOL BASS_Stop() {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (l.context) browser::suspendContext();
    l.anchored = false;
    l.clock.pause(browser::nowMs());
    return succeed(l, 1);
}

BOOL BASS_Free() {
    Layer& l = layer();
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    browser::detach();
    if (l.context) browser::closeContext();
    l.context = false;
    l.music.reset();
    l.schedule.restart();
    l.handle = 0;
    l.initialised = false;
    return succeed(l, 1);
}
