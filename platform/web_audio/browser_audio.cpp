// The browser calls of the web audio layer, over Web Audio. The context and
// its gain node live on Module (kx52AudioContext, kx52AudioGain);
// Module.kx52Audio() reports {state, time, muted} for the page's test hooks.
// Names the page reads are quoted, so that a minifier leaves them alone.
#include "web_audio/browser_audio.h"

#include <emscripten.h>

#include "bass/bass_errors.h"
#include "web_audio/web_layer.h"

// clang-format off
EM_JS(int, webOpenContext, (int driverError, int deviceError), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return driverError;
    let ctx;
    try {
        ctx = new Context({sampleRate: 44100, latencyHint: 'interactive'});
    } catch (e) {
        return deviceError;
    }
    if (ctx.sampleRate !== 44100) {
        ctx.close();
        return deviceError;
    }
    const gain = ctx.createGain();
    gain.connect(ctx.destination);
    Module['kx52AudioContext'] = ctx;
    Module['kx52AudioGain'] = gain;
    return 0;
});

EM_JS(void, webCloseContext, (), {
    // The closed context stays on Module, so that the report says 'closed'.
    const ctx = Module['kx52AudioContext'];
    Module['kx52AudioGain'] = null;
    if (ctx) ctx.close();
});

EM_JS(void, webResumeContext, (), {
    const ctx = Module['kx52AudioContext'];
    if (ctx) ctx.resume();
});

EM_JS(void, webSuspendContext, (), {
    const ctx = Module['kx52AudioContext'];
    if (ctx) ctx.suspend();
});

EM_JS(int, webContextRunning, (), {
    const ctx = Module['kx52AudioContext'];
    return ctx && ctx.state === 'running' ? 1 : 0;
});

EM_JS(double, webContextNow, (), {
    const ctx = Module['kx52AudioContext'];
    return ctx ? ctx.currentTime : 0;
});

// The output timestamp pairs a context time with the moment it reaches the
// speakers; carried forward to now it says what is heard now. A context that
// is not running, or a browser without the call, falls back to its time
// minus its output latency.
EM_JS(double, webContextHeard, (), {
    const ctx = Module['kx52AudioContext'];
    if (!ctx) return 0;
    const now = ctx.currentTime;
    if (ctx.state === 'running' && ctx.getOutputTimestamp) {
        const stamp = ctx.getOutputTimestamp();
        if (stamp.performanceTime > 0) {
            const heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
            return Math.max(0, Math.min(now, heard));
        }
    }
    return Math.max(0, now - (ctx.outputLatency || ctx.baseLatency || 0));
});

EM_JS(void, webSetGain, (float gain), {
    Module['kx52AudioMuted'] = gain === 0;
    if (Module['kx52AudioGain']) Module['kx52AudioGain'].gain.value = gain;
});

EM_JS(void, webQueueChunk, (const float* stereo, int frames, double when), {
    const ctx = Module['kx52AudioContext'];
    if (!ctx) return;
    const buffer = ctx.createBuffer(2, frames, 44100);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const base = stereo >> 2;
    for (let i = 0; i < frames; ++i) {
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(Module['kx52AudioGain']);
    source.start(when);
});

// From BASS_Init: the page's report, and a timer that tops the queue up.
// A quarter second keeps the 1.5 s queue full even where a background tab's
// timers are slowed to one a second.
EM_JS(void, webAttach, (), {
    Module['kx52AudioMuted'] = false;
    Module['kx52Audio'] = function() {
        const ctx = Module['kx52AudioContext'];
        return {'state': ctx ? ctx.state : null, 'time': ctx ? ctx.currentTime : null,
                'muted': Module['kx52AudioMuted']};
    };
    if (Module['kx52AudioTimer']) clearInterval(Module['kx52AudioTimer']);
    Module['kx52AudioTimer'] = setInterval(function() { _kx52_audio_top_up(); }, 250);
});

EM_JS(void, webDetach, (), {
    if (Module['kx52AudioTimer']) clearInterval(Module['kx52AudioTimer']);
    Module['kx52AudioTimer'] = null;
});
// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE void kx52_audio_top_up() {
    webAudioTopUp();
}

// For the page's test hook: the music frame the last spectrum analysed.
EMSCRIPTEN_KEEPALIVE double kx52_heard_frame() {
    return double(webAudioHeardFrame());
}
}

namespace browser {
int openContext() {
    return webOpenContext(kBassErrorDriver, kBassErrorDevice);
}
void closeContext() {
    webCloseContext();
}
void resumeContext() {
    webResumeContext();
}
void suspendContext() {
    webSuspendContext();
}
bool contextRunning() {
    return webContextRunning() != 0;
}
double contextNow() {
    return webContextNow();
}
double contextHeard() {
    return webContextHeard();
}
void setGain(float gain) {
    webSetGain(gain);
}
void queueChunk(const float* stereo, uint32_t frames, double when) {
    webQueueChunk(stereo, int(frames), when);
}
double nowMs() {
    return emscripten_get_now();
}
void attach() {
    webAttach();
}
void detach() {
    webDetach();
}
}  // namespace browser
