// The music player over the audio layer's BASS_* calls and the Windows clock
// and message box. Depends on their declarations only, so that an offline
// build can link its own audio layer in place of the live one.
#include "audio/music_player.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio/signals.h"
#include "bass/bass.h"
#include "bass/bass_errors.h"
#include "win/win.h"

namespace {
SignalRandom showRandom;  // one generator for the whole run

// Why the audio layer could not open `file`, in words.
std::string whyNotOpened(const std::string& file, int code) {
    switch (code) {
    case kBassErrorFileOpen: {
        // The layer keeps no system reason; asking the system again gives it.
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) return std::strerror(errno);
        std::fclose(f);
        return "it cannot be read";
    }
    case kBassErrorFileForm:
        return "it is not an Ogg Vorbis file, or it is damaged";
    case kBassErrorFormat:
        return "its sample rate or channel count cannot be played";
    case kBassErrorSystem:
        return "out of memory or threads";
    default:
        return "audio layer error " + std::to_string(code);
    }
}

std::string workingDir() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("the working directory") : here.string();
}
}  // namespace

bool MusicPlayer::open() {
    if (BASS_GetVersion() != kBassVersion) {
        MessageBoxA(nullptr, "BASS version 1.7 was not loaded", "Incorrect BASS.DLL", MB_OK);
        return false;
    }
    if (!BASS_Init(-1, 44100, 0, GetForegroundWindow())) {
        showAudioError("Can't initialize digital sound system");
    }
    stream = BASS_StreamCreateFile(0, music.file.c_str(), 0, 0, 0);
    if (stream == 0) {
        // Not a box: the show still runs, on the signals of silence.
        const std::string reason = whyNotOpened(music.file, BASS_ErrorGetCode());
        std::fprintf(stderr, "%s\n", musicFailureLine(music, reason, workingDir()).c_str());
        std::fflush(stderr);
    }
    return true;
}

void MusicPlayer::mute() {
    BASS_SetVolume(0);
}

void MusicPlayer::start() {
    BASS_Start();
    BASS_StreamPlay(stream, 0, kBassLoop);
    startTime = timeGetTime();
}

void MusicPlayer::readSignals(FrameSignals& signals) {
    const int32_t elapsed = int32_t(timeGetTime() - startTime);  // modulo 2^32, read as signed
    const DWORD got = BASS_ChannelGetData(stream, signals.spectrum, kBassFft2048);
    const DWORD word = BASS_ChannelGetLevel(stream);
    // No stream or no library: the signals of silence, never a stray level.
    cleanSpectrum(signals.spectrum, got);
    deriveSignals(signals, elapsed, levelFromWord(word), showRandom);
}

void MusicPlayer::stop() {
    BASS_Stop();
    BASS_Free();
}

void showAudioError(const char* text) {
    const int code = BASS_ErrorGetCode();  // before anything can change it
    char message[200];
    // Cut short rather than overrun should a longer text ever come.
    std::snprintf(message, sizeof message, "%s\n(error code: %d)", text, code);
    MessageBoxA(nullptr, message, "Error", MB_OK);
}
