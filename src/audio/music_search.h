#pragma once
// Where the show's music is found: the working directory first, as always,
// so that a person can swap the music; then the data folder installed beside
// the program; then, for a program run from its build folder, the source
// tree's data folder. The first folder that holds the file wins, whether or
// not the file then plays.
#include <string>
#include <vector>

#include "win/music_places.h"

inline constexpr const char* kMusicName = "kx52.ogg";

// The music file to open and every folder looked in for it, in order.
// "kx52.ogg" alone, the working directory's, unless found elsewhere.
struct MusicChoice {
    std::string file = kMusicName;
    std::vector<std::string> looked{"."};
};

// The folders to look in, in order; "." is the working directory.
std::vector<std::string> musicFolders(const MusicPlaces& places);

// The first folder holding the file, by `exists`; when none does, the
// working directory's file, so that its open fails and says why.
MusicChoice chooseMusic(const std::vector<std::string>& folders, bool (*exists)(const std::string& path));

// The line for stderr when the chosen file cannot be opened: the file, the
// folders looked in and the reason. "." is shown as `workingDir`.
std::string musicFailureLine(const MusicChoice& choice, const std::string& reason, const std::string& workingDir);

// The music for this run, looked for on the real file system.
MusicChoice findShowMusic();
