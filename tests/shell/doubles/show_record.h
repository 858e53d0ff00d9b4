#pragma once
// What the shell's recording doubles answer, and what they saw, in one place.
// The doubles stand in for the audio layer, the Windows calls, the console,
// the set-up dialog, the asset loader and the renderer; the music player
// between them is the real one.
#include <cstdint>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "shell/show_settings.h"

struct ShowScript {
    uint32_t bassVersion = 0x70001;
    // timeGetTime answers in turn; the last one repeats. The first answer is
    // the start time taken by MusicPlayer::start.
    std::vector<uint32_t> clock{1000};
    // BASS_ChannelGetLevel answers, one per frame; the last one repeats.
    std::vector<uint32_t> levels{0};

    bool dialogAnswer = true;
    ShowSettings dialogChoice;

    // Key codes that reach the console's queue: at key 0 when the console
    // opens, at key n with the n-th update.
    std::map<int, std::vector<int>> keysAt;
    // A console operation ("create console", "option", "open", "create
    // surface", "lock", "copy", "update", "key", "read key") that throws
    // ptc::DynamicError on its throwOnCall-th call.
    std::string throwAt;
    int throwOnCall = 1;
};

struct ShowRecord {
    std::vector<std::string> calls;          // in order, as the doubles saw them
    std::vector<int32_t> cardSelectorsDrawn; // what renderFrame was given, per frame
    std::vector<const uint32_t*> drawnInto;  // renderFrame's output pointers
    const void* lockedPixels = nullptr;      // what the surface's lock handed out
    size_t clockReads = 0;
    size_t levelReads = 0;
    int updates = 0;
    std::map<std::string, int> consoleCalls;  // per operation, to find throwOnCall
};

extern ShowScript script;
extern ShowRecord record;

void resetShow();
