#pragma once
// Plays the show's music through the audio layer and turns it, once per frame,
// into the frame's sync signals.
#include <cstdint>

#include "audio/frame_signals.h"

struct MusicPlayer {
    uint32_t stream = 0;     // 0 when the file could not be opened; used all the same
    uint32_t startTime = 0;  // timeGetTime() right after playback started

    bool open();   // false only for a wrong audio-library version (message shown)
    void mute();
    void start();
    void readSignals(FrameSignals& signals);
    void stop();
};

// "text\n(error code: N)" with the audio layer's last error, in a message box.
void showAudioError(const char* text);
