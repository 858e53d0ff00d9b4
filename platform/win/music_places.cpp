// Where the running program is, on Linux: the kernel's link to it.
#include <filesystem>
#include <system_error>

#include "win/music_places.h"

MusicPlaces showMusicPlaces() {
    MusicPlaces places;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) places.programDir = program.parent_path().string();
    places.installedData = KX52_DATA_FROM_BIN;
    places.buildDir = KX52_BUILD_DIR;
    places.sourceData = KX52_SOURCE_DATA_DIR;
    return places;
}
