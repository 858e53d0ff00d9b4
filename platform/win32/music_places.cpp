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
    places.installedData = ".";
    return places;
}
