// The audio layer, answering from the script and writing down each call.
#include <algorithm>
#include <cstring>
#include <string>

#include "bass/bass.h"
#include "show_record.h"

DWORD BASS_GetVersion() {
    record.calls.push_back("BASS_GetVersion");
    return script.bassVersion;
}

// The numbers go into the text, so a test can compare a whole call as one string, such as
// "BASS_Init -1 44100 0".
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void*) {
    record.calls.push_back("BASS_Init " + std::to_string(device) + " " + std::to_string(freq) + " " +
                           std::to_string(flags));
    return 1;
}

// Leaves no line in the record, so a look at the error code does not disturb the expected call
// lists.
int BASS_ErrorGetCode() { return 0; }

HSTREAM BASS_StreamCreateFile(BOOL, const void* file, DWORD, DWORD, DWORD) {
    // The file argument is taken as a path ending in a null byte, not as a block of memory.
    record.calls.push_back(std::string("BASS_StreamCreateFile ") + static_cast<const char*>(file));
    // Any non-zero handle will do, since BASS returns zero for a failed stream.
    return 7;
}

BOOL BASS_SetVolume(DWORD volume) {
    record.calls.push_back("BASS_SetVolume " + std::to_string(volume));
    return 1;
}

BOOL BASS_Start() {
    record.calls.push_back("BASS_Start");
    return 1;
}

BOOL BASS_StreamPlay(HSTREAM, BOOL, DWORD) {
    record.calls.push_back("BASS_StreamPlay");
    return 1;
}

DWORD BASS_ChannelGetData(DWORD, void* buffer, DWORD length) {
    record.calls.push_back("BASS_ChannelGetData");
    if (length == kBassFft2048) std::memset(buffer, 0, 1024 * sizeof(float));  // silence
    // The count is in bytes: 1024 floats are 4096. For other lengths the buffer stays untouched
    // and the answer is 0.
    return length == kBassFft2048 ? 1024 * sizeof(float) : 0;
}

DWORD BASS_ChannelGetLevel(DWORD) {
    record.calls.push_back("BASS_ChannelGetLevel");
    const auto& levels = script.levels;
    // The read count goes up first and the index is then held at the last entry: levels {36, 0}
    // answer 36, 0, 0 and so on. The script needs at least one level, as size() - 1 would wrap
    // round on an empty list.
    const DWORD level = levels[std::min(record.levelReads++, levels.size() - 1)];
    // Left and right share one word, 16 bits each, and get the same level: 36 becomes 0x00240024.
    return level | (level << 16);
}

BOOL BASS_Stop() {
    record.calls.push_back("BASS_Stop");
    return 1;
}

BOOL BASS_Free() {
    record.calls.push_back("BASS_Free");
    return 1;
}
