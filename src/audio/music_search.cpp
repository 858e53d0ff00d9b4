/*
 * Builds an ordered list of candidate folders, picks the first whose file passes the caller's
 * test, and words the message for a file that will not open. The list from musicFolders feeds
 * chooseMusic, and the resulting MusicChoice carries both the path and the folders tried on to
 * musicFailureLine. The marker "." stands for the working directory throughout and becomes a real
 * path only in the message.
 */
#include "audio/music_search.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Whether `inner` is `outer` or lies below it, by whole path components.
bool within(const fs::path& inner, const fs::path& outer) {
    const fs::path a = inner.lexically_normal();
    fs::path b = outer.lexically_normal();
    if (!b.has_filename()) b = b.parent_path();  // "build/" is "build"
    // Reaching the end of b means each component of outer was matched, so /a/build holds
    // /a/build/bin but not /a/build2, which a plain text prefix would let in.
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

std::string inFolder(const std::string& folder) {
    return folder == "." ? std::string(kMusicName) : (fs::path(folder) / kMusicName).string();
}

}  // namespace

std::vector<std::string> musicFolders(const MusicPlaces& places) {
    std::vector<std::string> folders{"."};
    if (places.programDir.empty()) return folders;
    const fs::path program(places.programDir);
    folders.push_back((program / places.installedData).lexically_normal().string());
    if (!places.buildDir.empty() && !places.sourceData.empty() && within(program, places.buildDir)) {
        folders.push_back(fs::path(places.sourceData).lexically_normal().string());
    }
    // A build folder inside the install prefix could name a folder twice.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

MusicChoice chooseMusic(const std::vector<std::string>& folders, bool (*exists)(const std::string& path)) {
    MusicChoice choice;
    // A new MusicChoice already lists ".", which would otherwise show up twice once the loop adds
    // it.
    choice.looked.clear();
    for (const std::string& folder : folders) {
        choice.looked.push_back(folder);
        if (exists(inFolder(folder))) {
            choice.file = inFolder(folder);
            return choice;
        }
    }
    return choice;  // none: the working directory's, which fails to open
}

std::string musicFailureLine(const MusicChoice& choice, const std::string& reason, const std::string& workingDir) {
    auto shown = [&](const std::string& folder) { return folder == "." ? workingDir : folder; };
    std::string line = "kx52: cannot play the music: " + std::string(kMusicName);
    // A bare file name has an empty parent path, which the next line maps back to ".".
    const std::string folder = fs::path(choice.file).parent_path().string();
    line += " in " + shown(folder.empty() ? "." : folder);
    line += ": " + reason + " (looked in ";
    for (size_t i = 0; i < choice.looked.size(); ++i) line += (i ? ", " : "") + shown(choice.looked[i]);
    return line + ")";
}
