// Where the running program is, on Windows. The zip keeps the music beside
// kx52.exe, so the program's own folder is the installed data folder; a
// build folder is not looked in (its paths are the build machine's).
#include <windows.h>

#include <string>

#include "win/music_places.h"

MusicPlaces showMusicPlaces() {
    MusicPlaces places;
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n > 0 && n < sizeof path) {
        const std::string program(path, n);
        const auto slash = program.find_last_of("\\/");
        if (slash != std::string::npos) places.programDir = program.substr(0, slash);
    }
    // The folder itself, named from its parent: "." would be shown with a
    // trailing backslash ("C:\Games\kx52\") in the line that says where the
    // music was looked for, unlike the Linux line.
    const auto leaf = places.programDir.find_last_of("\\/");
    const bool named = leaf != std::string::npos && leaf + 1 < places.programDir.size();
    places.installedData = named ? "..\\" + places.programDir.substr(leaf + 1) : ".";
    return places;
}
