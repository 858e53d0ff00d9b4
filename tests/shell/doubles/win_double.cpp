// The Windows calls: message boxes are written down, the clock is scripted.
#include <algorithm>
#include <string>

#include "show_record.h"
#include "audio/music_search.h"
#include "win/win.h"

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    record.calls.push_back(std::string("MessageBoxA ") + caption + ": " + text);
    return IDOK;
}

HWND GetForegroundWindow() { return nullptr; }

uint32_t timeGetTime() {
    const auto& clock = script.clock;
    return clock[std::min(record.clockReads++, clock.size() - 1)];
}

// Nothing known of the program: the music is looked for in the working
// directory only.
MusicPlaces showMusicPlaces() { return {}; }
