#pragma once
// Plays the show's music through the audio layer and turns it, once per frame,
// into the frame's sync signals.
#include <cstdint>

#include "audio/frame_signals.h"
#include "audio/music_search.h"

struct MusicPlayer {
    MusicChoice music;       // the file open() opens; "kx52.ogg" in the working directory unless set
    uint32_t stream = 0;     // 0 when the file could not be opened; used all the same
    uint32_t startTime = 0;  // timeGetTime() right after playback started

    // False only for a wrong audio-library version (message shown). Music
    // that cannot be opened is told on stderr, and the show goes on silent.
    bool open();
    void mute();
    void start();
    void readSignals(FrameSignals& signals);
    void stop();
};

// "text\n(error code: N)" with the audio layer's last error, in a message box.
void showAudioError(const char* text);
