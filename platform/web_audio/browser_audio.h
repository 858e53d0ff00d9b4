#pragma once
// The browser calls the web audio layer makes: one Web Audio context with a
// gain node, buffers queued at context times, a timer that keeps the queue
// topped up between frames. Over Web Audio in the page; a recording stand-in
// in the native tests.
#include <cstdint>

namespace browser {
// kBassOk with a context made (suspended until a user gesture resumes it),
// kBassErrorDriver when the browser has no Web Audio, kBassErrorDevice when
// it refuses to make a context at 44,100 Hz.
int openContext();
void closeContext();
void resumeContext();
void suspendContext();
// Whether the context's time moves (not before a gesture resumes it).
bool contextRunning();
// The context's time (seconds) where a buffer queued now can start.
double contextNow();
// The context time (seconds) of the sound coming out of the speakers now.
double contextHeard();
void setGain(float gain);
// Plays `frames` interleaved stereo frames from context time `when`.
void queueChunk(const float* stereo, uint32_t frames, double when);
// The page's millisecond clock (performance.now).
double nowMs();
// From BASS_Init to BASS_Free: a timer that calls webAudioTopUp every so
// often, frames or not, and the page's report of the context
// (Module.kx52Audio).
void attach();
void detach();
}  // namespace browser
