// The BASS_* calls over Output (device or silent clock), Stream (decoding
// ahead), PlayHistory (what is heard when) and FramePace (how far ahead of
// its reading a frame is seen). Every call is serialised by one
// lock; the output callback never takes it. One stream at a time: creating a
// second one replaces the first.
#include "bass/bass.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "bass/frame_pace.h"
#include "bass/output.h"
#include "bass/play_history.h"
#include "bass/stream.h"

namespace {

constexpr DWORD kMaxVolume = 100;
constexpr auto kPlayWait = std::chrono::seconds(2);
constexpr uint32_t kPlayPrefill = 4 * Output::kBufferFrames;

struct Layer {
    std::mutex api;
    bool initialised = false;
    Output output;
    PlayHistory history;
    FramePace pace;  // the show's frame period, from its spectrum calls
    std::unique_ptr<Stream> stream;  // replaced only under the output's lock
    HSTREAM handle = 0;
    HSTREAM lastHandle = 0;
    std::atomic<float> volume{1.0f};
    int64_t stoppedNs = -1;  // when BASS_Stop paused the output; -1 while it plays
    std::atomic<int> error{kBassOk};
};

// Never destroyed: a show that ends without BASS_Free leaves the output
// running until the process goes, and its callback must still find the layer.
Layer& layer() {
    static Layer* l = new Layer;
    return *l;
}

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

// The output callback: the stream's next frames (silence where it has none),
// recorded as they are before the volume so that muted music is still analysed.
// The music keeps the show's clock whatever happens to the sound (MusicClock).
void mix(const HandOver& h, void* context) {
    Layer& l = *static_cast<Layer*>(context);
    const int64_t now = nowNs();
    float* stereo = h.stereo;
    const uint32_t frames = h.frames;
    uint32_t got = 0;
    Stream* s = l.stream.get();
    if (s && s->playing) {
        const int64_t skip = s->clock.skip(now, h.latencyFrames, int64_t(s->consumed()), h.rejoin);
        if (skip > 0) s->skip(uint64_t(skip));
        got = s->take(stereo, frames);
        if (got > 0 && s->firstFrame.load() < 0) {
            s->firstFrame = l.history.sent();
            s->clock.start(now + int64_t(h.latencyFrames) * 1000000000 / kSampleRate);
        }
    }
    std::memset(stereo + 2 * got, 0, (frames - got) * 2 * sizeof(float));
    l.history.append(stereo, frames, now, h.latencyFrames);
    const float volume = l.volume.load();
    if (volume == 0.0f) {
        std::memset(stereo, 0, frames * 2 * sizeof(float));
    } else if (volume != 1.0f) {
        for (uint32_t i = 0; i < frames * 2; ++i) stereo[i] *= volume;
    }
}

bool validStream(const Layer& l, DWORD handle) {
    return handle != 0 && handle == l.handle && l.stream;
}

}  // namespace

DWORD BASS_GetVersion() {
    return kBassVersion;
}

int BASS_ErrorGetCode() {
    return layer().error;
}

BOOL BASS_Init(int device, DWORD freq, DWORD, void*) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (l.initialised) return fail(l, kBassErrorAlready, 0);
    // Device -1 (or 1) is the default output, 0 asks for no sound at all.
    int error = kBassOk;
    if (freq != DWORD(kSampleRate)) {
        error = kBassErrorFormat;
    } else if (device != -1 && device != 0 && device != 1) {
        error = kBassErrorDevice;
    }
    const int opened = l.output.open(error == kBassOk && device != 0, mix, &l);
    if (error == kBassOk) error = opened;
    l.volume = 1.0f;
    l.history.restart();
    l.pace.restart();
    l.stoppedNs = -1;
    l.output.pause(false);
    l.initialised = true;
    return error == kBassOk ? succeed(l, 1) : fail(l, error, 0);
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail<HSTREAM>(l, kBassErrorInit, 0);
    if (mem || offset != 0 || length != 0) return fail<HSTREAM>(l, kBassErrorParam, 0);
    std::unique_ptr<Stream> fresh;
    const int error = Stream::open(static_cast<const char*>(file), fresh);
    if (error != kBassOk) return fail<HSTREAM>(l, error, 0);
    l.output.lock();
    l.stream.swap(fresh);
    l.output.unlock();
    fresh.reset();  // the replaced stream, if any: joins its decoder outside the output's lock
    l.handle = ++l.lastHandle;
    if (l.handle == 0) l.handle = ++l.lastHandle;
    return succeed(l, l.handle);
}

BOOL BASS_SetVolume(DWORD volume) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (volume > kMaxVolume) return fail(l, kBassErrorParam, 0);
    l.volume = float(volume) / float(kMaxVolume);
    return succeed(l, 1);
}

BOOL BASS_Start() {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (l.stoppedNs >= 0 && l.stream) {
        // Stopped, not lost: the music goes on where it was held.
        l.output.lock();
        l.stream->clock.hold(nowNs() - l.stoppedNs);
        l.output.unlock();
    }
    l.stoppedNs = -1;
    l.output.pause(false);
    return succeed(l, 1);
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD flags) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, 0);
    Stream& s = *l.stream;
    s.setLoop((flags & kBassLoop) != 0);
    const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
    const auto waitFor = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };
    // Start with frames in hand, so that the music begins with the first
    // buffer the output takes and not somewhere after a gap.
    waitFor([&] { return s.ready(kPlayPrefill); });
    l.output.lock();
    const bool already = s.playing;
    s.playing = true;
    l.output.unlock();
    // Return once the device has taken the first frames and played its
    // buffer ahead of them, so that a clock read next matches the first
    // sound; a sound server just woken can take over a second to ask.
    if (!already && !l.output.paused() && s.buffered() > 0) {
        waitFor([&] {
            const int64_t first = s.firstFrame.load();
            return first >= 0 && l.history.heardFrame(nowNs()) >= first;
        });
    }
    return succeed(l, 1);
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, kBassFailed);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, kBassFailed);
    if (length != kBassFft2048 || !buffer) return fail(l, kBassErrorParam, kBassFailed);
    // One call per frame: its pace is how long a frame stays on screen, and
    // both readings of the frame look that far ahead.
    const int64_t now = nowNs();
    l.pace.tick(now);
    float heard[kSpectrumFrames * 2];
    l.history.copyHeard(now + l.pace.leadNs(), heard, kSpectrumFrames);
    analyseSpectrum(heard, kSpectrumFrames, kSpectrumFrames, static_cast<float*>(buffer));
    return succeed<DWORD>(l, kSpectrumBins * sizeof(float));
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, kBassFailed);
    if (!validStream(l, handle)) return fail(l, kBassErrorHandle, kBassFailed);
    float heard[kLevelFrames * 2];
    l.history.copyHeard(nowNs() + l.pace.leadNs(), heard, kLevelFrames);
    return succeed(l, analyseLevel(heard, kLevelFrames, kLevelFrames));
}

BOOL BASS_Stop() {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    l.output.pause(true);
    if (l.stoppedNs < 0) l.stoppedNs = nowNs();
    return succeed(l, 1);
}

BOOL BASS_Free() {
    Layer& l = layer();
    std::lock_guard<std::mutex> hold(l.api);
    if (!l.initialised) return fail(l, kBassErrorInit, 0);
    l.output.close();
    l.stream.reset();
    l.handle = 0;
    l.initialised = false;
    return succeed(l, 1);
}
