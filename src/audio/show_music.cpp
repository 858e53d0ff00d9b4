// The search on the real file system, apart from the order logic so that
// programs that never search (the capture tool, tests) need no platform.
#include <filesystem>
#include <system_error>

#include "audio/music_search.h"

namespace {

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

MusicChoice findShowMusic() { return chooseMusic(musicFolders(showMusicPlaces()), fileExists); }
