#pragma once
// What the platform knows of the running program, for finding its music:
// where it runs from and where its data were installed or built.
#include <string>

struct MusicPlaces {
    std::string programDir;     // the running program's folder; empty when unknown
    std::string installedData;  // the data folder, relative to programDir
    std::string buildDir;       // the folder the program was built in
    std::string sourceData;     // the source tree's data folder
};

MusicPlaces showMusicPlaces();
