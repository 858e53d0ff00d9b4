/*
 * Answers the audio and Windows calls from values the capture tool sets, so sound and time follow
 * its clock. The current clock and the clock at the last BASS_StreamPlay give a position in the
 * music, and the spectrum and level calls analyse the window that ends there. A replay record
 * takes precedence over the music in both. The state is in file-level variables with no locking,
 * and the source must be set before the stream is created.
 */
#include "offline_audio.h"

#include <cstdio>
#include <cstring>

#include "bass/analysis.h"
#include "bass/bass.h"
#include "music_timeline.h"
#include "signals_file.h"
#include "win/win.h"

namespace {

MusicTimeline* music = nullptr;
const SignalsRecord* replay = nullptr;
uint32_t clockMs = 0;
uint32_t playStartMs = 0;
bool playing = false;
uint32_t lastLevelWord = 0;
constexpr HSTREAM kStream = 1;

// Timeline frame heard at the current clock; the timeline loops the file.
uint64_t heardFrame() {
    // The subtraction wraps in 32 bits, so the elapsed time stays right when the clock passes 2^32
    // ms. The 64-bit product cannot overflow: 1,000 ms gives frame 44,100.
    const uint64_t ms = uint32_t(clockMs - playStartMs);
    return ms * 441 / 10;
}

}  // namespace

void offlineUseMusic(MusicTimeline* m) { music = m; }
void offlineReplay(const SignalsRecord* r) { replay = r; }
void offlineSetClock(uint32_t ms) { clockMs = ms; }
uint32_t offlineLastLevelWord() { return lastLevelWord; }

DWORD BASS_GetVersion() { return kBassVersion; }
BOOL BASS_Init(int, DWORD, DWORD, void*) { return 1; }
int BASS_ErrorGetCode() { return 0; }
HSTREAM BASS_StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) { return music || replay ? kStream : 0; }
BOOL BASS_SetVolume(DWORD) { return 1; }
BOOL BASS_Start() { return 1; }
BOOL BASS_StreamPlay(HSTREAM, BOOL, DWORD) {
    playStartMs = clockMs;
    playing = true;
    return 1;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    auto* out = static_cast<float*>(buffer);
    if (handle != kStream || length != kBassFft2048) return 0xFFFFFFFFu;
    if (replay) std::memcpy(out, replay->spectrum, sizeof replay->spectrum);
    else if (music && playing) {
        const float* data;
        size_t frames, end;
        music->window(heardFrame(), kSpectrumFrames, data, frames, end);
        analyseSpectrum(data, frames, end, out);
    }
    else std::memset(out, 0, 1024 * sizeof(float));
    return 1024 * sizeof(float);
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    // Each return stores its word first, so offlineLastLevelWord matches what the caller was told,
    // zeros included.
    if (handle != kStream) return lastLevelWord = 0;
    if (replay) return lastLevelWord = replay->levelWord;
    if (!music || !playing) return lastLevelWord = 0;
    const float* data;
    size_t frames, end;
    music->window(heardFrame(), kLevelFrames, data, frames, end);
    return lastLevelWord = analyseLevel(data, frames, end);
}

BOOL BASS_Stop() {
    playing = false;
    return 1;
}
BOOL BASS_Free() { return 1; }

uint32_t timeGetTime() { return clockMs; }
HWND GetForegroundWindow() { return nullptr; }
int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "kx52-capture: %s: %s\n", caption, text);
    return IDOK;
}
