// The show's start-up order, its ends and their release orders, with the
// platform layers, the dialog, the loader and the renderer replaced by
// recording doubles around the real music player.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "doubles/show_record.h"
#include "shell/run_show.h"
#include "shell/show_run.h"

namespace {

using Calls = std::vector<std::string>;

// Joins lists of calls end to end, so that an expected run can be put together from named
// stretches.
Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Calls times(int n, const Calls& part) {
    Calls all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The music file is opened before the dialog is shown, so a run that ends at the dialog has
// already set up the audio library.
const Calls kAudioAndDialog = {"BASS_GetVersion", "BASS_Init -1 44100 0", "BASS_StreamCreateFile kx52.ogg",
                               "runSetupDialog"};
// The options are given before the open they apply to. "fullscreen output" is what the untouched
// dialogChoice leads to; the Settings cases cover the other choices.
const Calls kConsoleMade = {"create console", "create format 32 ff0000 ff00 ff 0", "option fullscreen output",
                            "option hide cursor", "icon 32", "open kx52 320x200 pages 0", "create surface 320x200"};
const Calls kPlaying = {"loadAssets", "BASS_Start", "BASS_StreamPlay"};
// Namespace constants of one file are set up from top to bottom, so a list has to stand below the
// lists it joins; moved above them, it would be built from lists not yet constructed.
const Calls kStartUp = join({kAudioAndDialog, kConsoleMade, kPlaying});
const Calls kSignals = {"BASS_ChannelGetData", "BASS_ChannelGetLevel"};
const Calls kDrawn = {"lock", "renderFrame", "unlock", "copy", "update"};
// Looks at the key queue do not show here, because the double counts them without writing them
// down.
const Calls kFrame = join({kSignals, kDrawn});
const Calls kCloseAndStop = {"close console", "BASS_Stop", "BASS_Free"};
// The reverse of the order of creation: console, format, surface.
const Calls kReleaseAll = {"release surface", "release format", "release console"};

class ShowEnds : public ::testing::Test {
protected:
    // The script and the record are globals, so without this a test would go on with the last
    // one's calls and answers. Fixtures derived from this one get the reset as well.
    void SetUp() override { resetShow(); }
};

// Keys at 0 are in the queue as soon as the console opens. The list has no "read key": that a key
// is waiting is enough, whichever it is, and neither the console nor the music is closed by a
// call.
TEST_F(ShowEnds, KeyWaitingBeforeTheFirstPassEndsWithoutDrawingClosingOrStopping) {
    script.keysAt[0] = {40};
    EXPECT_EQ(runShow(nullptr), 0);
    EXPECT_EQ(record.calls, join({kStartUp, kReleaseAll}));
}

// The 40 and 65 behind the Escape leave no line. The key object outlives closing and stopping, as
// "release key 27" comes after both of them.
TEST_F(ShowEnds, EscapeClosesStopsAndReleasesTheKeyFirstLeavingKeysBehindItUnread) {
    script.keysAt[1] = {27, 40, 65};
    EXPECT_EQ(runShow(nullptr), 0);
    EXPECT_EQ(record.calls, join({kStartUp, kFrame, {"read key 27"}, kCloseAndStop, {"release key 27"}, kReleaseAll}));
}

// The keys arrive together with the second update and are drained in one go, yet no two key
// objects exist at the same time.
TEST_F(ShowEnds, EachKeyIsReleasedBeforeTheNextIsRead) {
    script.keysAt[2] = {65, 40, 27};
    EXPECT_EQ(runShow(nullptr), 0);
    EXPECT_EQ(record.calls, join({kStartUp, kFrame, kFrame,
                                  {"read key 65", "release key 65", "read key 40", "release key 40", "read key 27"},
                                  kCloseAndStop, {"release key 27"}, kReleaseAll}));
}

TEST_F(ShowEnds, TheRendererDrawsIntoTheLockedSurface) {
    script.keysAt[1] = {27};
    runShow(nullptr);
    // ASSERT rather than EXPECT, since drawnInto[0] below needs one entry to be there.
    ASSERT_EQ(record.drawnInto.size(), 1u);
    EXPECT_NE(record.lockedPixels, nullptr);
    EXPECT_EQ(record.drawnInto[0], record.lockedPixels);
}

TEST_F(ShowEnds, TwoDownsInOneDrainStepTheCardSelectorFromFourToTwo) {
    script.levels = {36, 0};  // a loud frame sets the selector to 36 & 4 = 4, then quiet
    script.keysAt[1] = {40, 40};
    script.keysAt[2] = {27};
    EXPECT_EQ(runShow(nullptr), 0);
    // The first frame is drawn with 4. Its two Downs step 4 -> 3 -> 2 before the second frame,
    // which is quiet and leaves the selector alone.
    EXPECT_EQ(record.cardSelectorsDrawn, (std::vector<int32_t>{4, 2}));
}

TEST_F(ShowEnds, DownWrapsBelowZeroToTwoAndOtherKeysChangeNothing) {
    script.levels = {36, 0};
    script.keysAt[1] = {40};           // 4 -> 3
    script.keysAt[2] = {40, 65, 40};   // 3 -> 1, 'A' ignored
    script.keysAt[3] = {38, 40, 13};   // 1 -> 0, Up and Enter ignored
    script.keysAt[4] = {40};           // 0 -> 2
    script.keysAt[5] = {32, 39, 112};  // Space, Right, F1: nothing
    script.keysAt[6] = {27};
    EXPECT_EQ(runShow(nullptr), 0);
    // Keys at n arrive after frame n was drawn and so show in frame n + 1: the Down at 4 turns 0
    // into 2 for the fifth frame. The sixth is drawn with 2 again, and then its Escape ends the
    // run.
    EXPECT_EQ(record.cardSelectorsDrawn, (std::vector<int32_t>{4, 3, 1, 0, 2, 2}));
}

struct TimeCase {
    std::vector<uint32_t> elapsed;  // per frame, ms after the start
    int frames;                     // frames drawn before the time end
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << "elapsed";
    for (uint32_t ms : c.elapsed) *out << " " << ms;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from ShowEnds.
class TimeEnd : public ShowEnds, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeEnd, ThePassPast334000IsDrawnAndDrainedThenClosesStopsAndReleases) {
    // Not zero, so a player that took the clock's plain value for the elapsed time would end at
    // the wrong frame.
    const uint32_t start = 5000;
    // The first answer is the start time; after it the clock is read once a frame, so the entries
    // of elapsed line up with the frames.
    script.clock = {start};
    for (uint32_t ms : GetParam().elapsed) script.clock.push_back(start + ms);
    const int frames = GetParam().frames;
    // Neither key ends the show, so the end seen here comes from the clock alone.
    script.keysAt[frames] = {40, 65};  // arrives with the last frame's update: still drained

    EXPECT_EQ(runShow(nullptr), 0);
    // The keys are read between the last update and the close, so running out of time does not
    // skip the drain.
    EXPECT_EQ(record.calls, join({kStartUp, times(frames, kFrame),
                                  {"read key 40", "release key 40", "read key 65", "release key 65"},
                                  kCloseAndStop, kReleaseAll}));
}

// The limit itself still plays: 334000 goes on and 334001 ends. A repeated 334000 changes nothing,
// and a jump from 333999 to 400000 ends at the fourth frame, the first one past the limit.
INSTANTIATE_TEST_SUITE_P(Elapsed, TimeEnd,
                         ::testing::Values(TimeCase{{0, 334000, 334001}, 3}, TimeCase{{334000, 334000, 334002}, 3},
                                           TimeCase{{334001}, 1}, TimeCase{{10, 20, 333999, 400000}, 4}));

TEST_F(ShowEnds, WrongAudioLibraryVersionEndsWithZeroBeforeTheDialog) {
    // Differs from the script's usual 0x70001 in the last digit alone, which is enough to be
    // refused.
    script.bassVersion = 0x70002;
    EXPECT_EQ(runShow(nullptr), 0);
    // After the message box nothing else happens: no BASS_Init, no dialog and no console.
    EXPECT_EQ(record.calls, (Calls{"BASS_GetVersion", "MessageBoxA Incorrect BASS.DLL: BASS version 1.7 was not loaded"}));
}

TEST_F(ShowEnds, CancellingTheDialogEndsWithOneAndNeverMakesTheConsole) {
    script.dialogAnswer = false;
    EXPECT_EQ(runShow(nullptr), 1);
    EXPECT_EQ(record.calls, kAudioAndDialog);  // the audio library is not freed either
}

struct SettingsCase {
    bool fullscreen;
    bool sound;
    // Starts right after "runSetupDialog", so a muted run has to show its volume call before the
    // console is created.
    Calls afterDialog;  // up to and including the first option
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << (c.fullscreen ? "fullscreen" : "windowed") << (c.sound ? " with sound" : " muted");
}

class Settings : public ShowEnds, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, SoundOffMutesBeforeTheConsoleAndTheOutputOptionFollowsTheChoice) {
    script.dialogChoice = {GetParam().fullscreen, GetParam().sound};
    // Ends the show before its first frame; the test looks at the start of the list and needs no
    // drawing.
    script.keysAt[0] = {27};
    runShow(nullptr);
    const Calls expected = join({kAudioAndDialog, GetParam().afterDialog});
    // Guards the copy below, which would run past the end of a shorter list.
    ASSERT_GE(record.calls.size(), expected.size());
    EXPECT_EQ(Calls(record.calls.begin(), record.calls.begin() + expected.size()), expected);
}

// The masks are in hex without leading zeros, as the console double writes them.
const std::string kFormat = "create format 32 ff0000 ff00 ff 0";
// The four pairs of choices show that they do not affect each other: the volume call depends on
// sound alone and the output option on fullscreen alone.
INSTANTIATE_TEST_SUITE_P(
    Choices, Settings,
    ::testing::Values(SettingsCase{true, true, {"create console", kFormat, "option fullscreen output"}},
                      SettingsCase{false, true, {"create console", kFormat, "option windowed output"}},
                      SettingsCase{true, false, {"BASS_SetVolume 0", "create console", kFormat, "option fullscreen output"}},
                      SettingsCase{false, false, {"BASS_SetVolume 0", "create console", kFormat, "option windowed output"}}));

struct ErrorCase {
    const char* operation;
    // Counts calls of this one operation from 1, across the whole run.
    int onCall;
    std::map<int, std::vector<int>> keysAt;
    // The call that throws is not in this list, as the double throws before it writes the call
    // down.
    Calls beforeReleases;  // what happened before the error left the scope
    Calls releases;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.operation << " call " << c.onCall; }

class ConsoleError : public ShowEnds, public ::testing::WithParamInterface<ErrorCase> {};

// The exit code stays 0, and the absence of "close console", "BASS_Stop" and "BASS_Free" is part
// of what the comparison checks.
TEST_P(ConsoleError, ReleasesWhatWasMadeInReverseThenReportsWithoutStoppingTheMusic) {
    const ErrorCase& c = GetParam();
    script.throwAt = c.operation;
    script.throwOnCall = c.onCall;
    script.keysAt = c.keysAt;
    EXPECT_EQ(runShow(nullptr), 0);
    const std::string report = std::string("report error: scripted failure in ") + c.operation;
    // The releases stand before the report because leaving the scope destroys the objects before
    // the handler runs; the error itself goes last.
    EXPECT_EQ(record.calls, join({c.beforeReleases, c.releases, {report, "release error"}}));
}

const Calls kSurfaceFormatConsole = kReleaseAll;
const Calls kFormatConsole = {"release format", "release console"};
const Calls kMadeConsoleFormat = join({kAudioAndDialog, {"create console", kFormat}});
const Calls kOpened = join({kMadeConsoleFormat, {"option fullscreen output", "option hide cursor", "icon 32",
                                                 "open kx52 320x200 pages 0"}});

// The releases grow with what exists: nothing when the console itself fails, format and console
// until the surface is made, then all three. The first "key" call is the look before the first
// frame and the second comes after that frame's update. A failed "read key" has no key to release,
// as it throws before one is made.
INSTANTIATE_TEST_SUITE_P(
    AtEachStep, ConsoleError,
    ::testing::Values(
        ErrorCase{"create console", 1, {}, kAudioAndDialog, {}},
        ErrorCase{"option", 1, {}, kMadeConsoleFormat, kFormatConsole},
        ErrorCase{"open", 1, {}, join({kMadeConsoleFormat, {"option fullscreen output", "option hide cursor", "icon 32"}}),
                  kFormatConsole},
        ErrorCase{"create surface", 1, {}, kOpened, kFormatConsole},
        ErrorCase{"key", 1, {}, kStartUp, kSurfaceFormatConsole},
        ErrorCase{"lock", 2, {}, join({kStartUp, kFrame, kSignals}), kSurfaceFormatConsole},
        ErrorCase{"copy", 1, {}, join({kStartUp, kSignals, {"lock", "renderFrame", "unlock"}}), kSurfaceFormatConsole},
        ErrorCase{"update", 3, {}, join({kStartUp, kFrame, kFrame, kSignals, {"lock", "renderFrame", "unlock", "copy"}}),
                  kSurfaceFormatConsole},
        ErrorCase{"key", 2, {}, join({kStartUp, kFrame}), kSurfaceFormatConsole},
        ErrorCase{"read key", 1, {{1, {40}}}, join({kStartUp, kFrame}), kSurfaceFormatConsole}));

// A host that drives the steps itself (a web page) shows how the run ended.
TEST_F(ShowEnds, EachEndIsNamedWithItsExitCode) {
    struct Case {
        const char* how;
        int code;
        // The lambdas below capture nothing and so convert to plain function pointers; they reach
        // the script because it is a global.
        void (*arrange)();
    };
    const Case cases[] = {
        {"wrong audio library", 0, [] { script.bassVersion = 0x70002; }},
        {"cancelled", 1, [] { script.dialogAnswer = false; }},
        {"early key", 0, [] { script.keysAt[0] = {40}; }},
        {"escape", 0, [] { script.keysAt[1] = {27}; }},
        {"console error", 0, [] { script.throwAt = "update"; script.throwOnCall = 2; }},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so the loop has to clear the script and record for
        // each case itself.
        resetShow();
        c.arrange();
        ShowRun run;
        // The order matters: the dialog is not shown if the music could not be opened, and it
        // fills in the run's settings before afterDialog is called with its answer.
        if (run.openMusic() && run.afterDialog(runSetupDialog(run.settings(), nullptr))) {
            // pass() does the whole of a frame's work and returns false once the run has ended, so
            // the body stays empty.
            while (run.pass()) {
            }
        }
        // Stops here if the run is still going, as the name and exit code below describe an end.
        ASSERT_TRUE(run.ended()) << c.how;
        EXPECT_STREQ(run.endName(), c.how);
        EXPECT_EQ(run.exitCode(), c.code) << c.how;
        EXPECT_FALSE(run.pass()) << c.how << ": a pass after the end does nothing";
    }
}

}  // namespace
