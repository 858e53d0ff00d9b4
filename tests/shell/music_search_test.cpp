// Where the music is looked for, and what is said when it cannot be played.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/music_search.h"

namespace {

using Folders = std::vector<std::string>;

struct FoldersCase {
    // Becomes the end of the test's name, where GoogleTest takes letters, digits and underscores
    // but no spaces.
    const char* name;
    // Filled in this order: the program's folder, the path from there to the installed music, the
    // build folder, and the source tree's music folder.
    MusicPlaces places;
    Folders folders;
};

class MusicFolders : public ::testing::TestWithParam<FoldersCase> {};

// The expected list is in order of preference and is compared whole, so a folder too many or in
// the wrong place fails as well.
TEST_P(MusicFolders, WorkingDirectoryThenInstalledThenSourceTreeFromTheBuildTree) {
    EXPECT_EQ(musicFolders(GetParam().places), GetParam().folders);
}

// The ".." is worked out in the text: "/usr/bin" with "../share/kx52" gives "/usr/share/kx52". The
// source folder is added when the program lies in the build folder or below it, and a slash at the
// end of the build folder's name makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Places, MusicFolders,
    ::testing::Values(
        FoldersCase{"installed", {"/usr/bin", "../share/kx52", "/src/build", "/src/data"}, {".", "/usr/share/kx52"}},
        FoldersCase{"build_folder", {"/src/build", "../share/kx52", "/src/build", "/src/data"},
                    {".", "/src/share/kx52", "/src/data"}},
        FoldersCase{"below_the_build_folder", {"/src/build/tools/x", "../share/kx52", "/src/build/", "/src/data"},
                    {".", "/src/build/tools/share/kx52", "/src/data"}},
        // A name that merely starts like the build folder is outside it.
        FoldersCase{"beside_the_build_folder", {"/src/build2", "../share/kx52", "/src/build", "/src/data"},
                    {".", "/src/share/kx52"}},
        FoldersCase{"program_unknown", {"", "../share/kx52", "/src/build", "/src/data"}, {"."}},
        FoldersCase{"no_build_folder_known", {"/src/build", "../share/kx52", "", ""}, {".", "/src/share/kx52"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands in for the disk. isPresent is a plain function with nowhere to keep a set of its own, so
// the test fills this one before it calls chooseMusic.
std::set<std::string> present;
bool isPresent(const std::string& path) { return present.count(path) != 0; }

const Folders kAll = {".", "/usr/share/kx52", "/src/data"};

struct ChoiceCase {
    const char* name;
    std::set<std::string> files;
    std::string chosen;
    // The folders tried up to and including the one that held the file, or all of them when none
    // did.
    Folders looked;
};

class ChooseMusic : public ::testing::TestWithParam<ChoiceCase> {};

// Checking the folders looked in, and not just the file, shows that the search stops at the first
// match.
TEST_P(ChooseMusic, TheFirstFolderHoldingTheFileWins) {
    present = GetParam().files;
    const MusicChoice choice = chooseMusic(kAll, isPresent);
    EXPECT_EQ(choice.file, GetParam().chosen);
    EXPECT_EQ(choice.looked, GetParam().looked);
}

// A file in the working directory keeps its bare name, without "./". When the file is nowhere, the
// bare name is chosen as well, so there is still a name to put in the failure message.
INSTANTIATE_TEST_SUITE_P(
    Files, ChooseMusic,
    ::testing::Values(
        ChoiceCase{"working_directory_wins", {"kx52.ogg", "/usr/share/kx52/kx52.ogg", "/src/data/kx52.ogg"},
                   "kx52.ogg", {"."}},
        ChoiceCase{"installed", {"/usr/share/kx52/kx52.ogg", "/src/data/kx52.ogg"}, "/usr/share/kx52/kx52.ogg",
                   {".", "/usr/share/kx52"}},
        ChoiceCase{"source_tree", {"/src/data/kx52.ogg"}, "/src/data/kx52.ogg", kAll},
        ChoiceCase{"nowhere", {}, "kx52.ogg", kAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicFailureLine, NamesTheFileItsFolderTheReasonAndEveryFolderLookedIn) {
    // The last argument is the working directory. It replaces "." in the list and names the folder
    // of a file that has no path.
    EXPECT_EQ(musicFailureLine({"kx52.ogg", kAll}, "No such file or directory", "/home/a"),
              "kx52: cannot play the music: kx52.ogg in /home/a: No such file or directory "
              "(looked in /home/a, /usr/share/kx52, /src/data)");
    // Here the file brings its own folder, which is split off and shown after the name, while "."
    // in the list still turns into /home/a.
    EXPECT_EQ(musicFailureLine({"/usr/share/kx52/kx52.ogg", {".", "/usr/share/kx52"}}, "damaged", "/home/a"),
              "kx52: cannot play the music: kx52.ogg in /usr/share/kx52: damaged "
              "(looked in /home/a, /usr/share/kx52)");
}

}  // namespace
