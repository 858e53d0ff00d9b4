// setupDialogProc and runSetupDialog against the recording double of the
// dialog calls: the viewer's actions are played inside the modal call.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fake_dialog.h"
#include "shell/setup_dialog.h"
#include "shell/setup_dialog_template.h"
#include "shell/show_settings.h"

namespace {

using Calls = std::vector<std::string>;

// Lets a test act as the viewer while runSetupDialog is still inside its modal call. run() splits
// the log into three parts: callsAfterInit holds what initialising did, commandsAfterAct what the
// viewer's actions caused, and fakeDialog.calls is left with whatever follows, including the
// closing command.
class SetupDialog : public ::testing::Test {
protected:
    // The double is one global object, so without this a callback, box state or log entry from an
    // earlier test would carry over.
    void SetUp() override { fakeDialog = FakeDialog{}; }

    // Runs the dialog: the procedure is initialised, then `act` plays the
    // viewer's part, then the viewer presses `closing` (OK or cancel).
    bool run(ShowSettings& settings, const std::function<void(HWND, DLGPROC)>& act,
             int closing = IDOK) {
        // Captures by reference, which works because DialogBoxParamA calls it before run()
        // returns. It must not be called later, when act, closing and the rest are gone.
        fakeDialog.user = [&](HWND dialog, DLGPROC proc) {
            initReturned = proc(dialog, WM_INITDIALOG, 0, 0);
            callsAfterInit = fakeDialog.calls;
            // Clearing here keeps the two initial "check" entries out of what the tests compare
            // after act.
            fakeDialog.calls.clear();
            act(dialog, proc);
            commandsAfterAct = fakeDialog.calls;
            proc(dialog, WM_COMMAND, MAKEWPARAM(closing, BN_CLICKED), 0);
        };
        return runSetupDialog(settings, nullptr);
    }

    BOOL initReturned = 0;
    Calls callsAfterInit;
    Calls commandsAfterAct;
};

struct StartValues {
    bool fullscreen;
    bool sound;
};

// Joins the fixture with a parameter, so run() and GetParam() are both at hand in the test body.
class InitialBoxes : public SetupDialog, public ::testing::WithParamInterface<StartValues> {};

TEST_P(InitialBoxes, FollowTheSettingsFullscreenFirst) {
    ShowSettings settings{GetParam().fullscreen, GetParam().sound};
    run(settings, [](HWND, DLGPROC) {});
    auto state = [](bool on) { return std::to_string(on ? BST_CHECKED : BST_UNCHECKED); };
    // Order counts, since whole lists are compared. Control 1001 is the full screen box and 1000
    // the sound box: a start of {true, false} must log "check 1001 1" and then "check 1000 0".
    EXPECT_EQ(callsAfterInit, (Calls{"check 1001 " + state(GetParam().fullscreen),
                                     "check 1000 " + state(GetParam().sound)}));
    EXPECT_NE(initReturned, 0) << "the system sets the initial focus";
    // Opening the dialog and pressing OK without a click must leave both settings alone.
    EXPECT_EQ(settings.fullscreen, GetParam().fullscreen);
    EXPECT_EQ(settings.sound, GetParam().sound);
}

INSTANTIATE_TEST_SUITE_P(AllStarts, InitialBoxes,
                         ::testing::Values(StartValues{true, true}, StartValues{true, false},
                                           StartValues{false, true}, StartValues{false, false}),
                         [](const auto& info) {
                             return std::string(info.param.fullscreen ? "Fullscreen" : "Windowed") +
                                    (info.param.sound ? "Sound" : "Silent");
                         });

TEST_F(SetupDialog, DefaultSettingsOpenWithBothBoxesChecked) {
    ShowSettings settings;
    run(settings, [](HWND, DLGPROC) {});
    EXPECT_EQ(callsAfterInit, (Calls{"check 1001 1", "check 1000 1"}));
}

struct BoxCommand {
    int id;
    UINT boxState;        // what IsDlgButtonChecked reports
    bool start;           // the setting before the command
    unsigned notification;  // high word of wParam, not looked at
};

class BoxCommands : public SetupDialog, public ::testing::WithParamInterface<BoxCommand> {};

// Test names have to be unique, so all four fields go in. The box state serves as the index, which
// relies on the three BST values being 0, 1 and 2. A sound box found unchecked, with a true start
// and notification 5, gives SoundUncheckedFromTrueNotify5.
std::string boxCommandName(const ::testing::TestParamInfo<BoxCommand>& info) {
    const BoxCommand& c = info.param;
    const char* states[] = {"Unchecked", "Checked", "Indeterminate"};
    return std::string(c.id == kSoundBoxId ? "Sound" : "Fullscreen") + states[c.boxState] + "From" +
           (c.start ? "True" : "False") + "Notify" + std::to_string(c.notification);
}

TEST_P(BoxCommands, SettingFollowsTheBoxAtOnceAndTheOtherStays) {
    const BoxCommand& c = GetParam();
    bool isSound = c.id == kSoundBoxId;
    // The setting not under test starts as true, so a procedure that wrote to the wrong one from
    // an unchecked box would be caught.
    ShowSettings settings{.fullscreen = isSound ? true : c.start, .sound = isSound ? c.start : true};
    ShowSettings seen;
    // -1 is not an answer the test accepts, so the later check for 0 also shows that the call took
    // place.
    BOOL handled = -1;
    run(settings, [&](HWND dialog, DLGPROC proc) {
        // Written straight into the map instead of through CheckDlgButton, so the log holds just
        // what the procedure itself does.
        fakeDialog.boxes[c.id] = c.boxState;
        handled = proc(dialog, WM_COMMAND, MAKEWPARAM(c.id, c.notification), 0);
        seen = settings;  // before OK: nothing waits for OK to copy
    });
    bool& changed = isSound ? seen.sound : seen.fullscreen;
    bool& other = isSound ? seen.fullscreen : seen.sound;
    // Only BST_CHECKED counts as on; the indeterminate state switches the setting off.
    EXPECT_EQ(changed, c.boxState == BST_CHECKED);
    EXPECT_TRUE(other);
    EXPECT_EQ(handled, 0);
    // Exactly one query is expected: the procedure asks about the box that sent the command and
    // leaves the other unread.
    EXPECT_EQ(commandsAfterAct, (Calls{"checked? " + std::to_string(c.id)}));
}

INSTANTIATE_TEST_SUITE_P(
    EachBoxEachState, BoxCommands,
    ::testing::Values(BoxCommand{kSoundBoxId, BST_UNCHECKED, true, BN_CLICKED},
                      BoxCommand{kSoundBoxId, BST_CHECKED, false, BN_CLICKED},
                      BoxCommand{kSoundBoxId, BST_CHECKED, true, BN_CLICKED},
                      BoxCommand{kSoundBoxId, BST_INDETERMINATE, true, BN_CLICKED},
                      BoxCommand{kSoundBoxId, BST_UNCHECKED, true, 5},
                      BoxCommand{kFullscreenBoxId, BST_UNCHECKED, true, BN_CLICKED},
                      BoxCommand{kFullscreenBoxId, BST_CHECKED, false, BN_CLICKED},
                      BoxCommand{kFullscreenBoxId, BST_UNCHECKED, false, BN_CLICKED},
                      BoxCommand{kFullscreenBoxId, BST_INDETERMINATE, false, BN_CLICKED},
                      BoxCommand{kFullscreenBoxId, BST_CHECKED, false, 0xFFFF}),
    boxCommandName);

TEST_F(SetupDialog, OkEndsWithOneAndCopiesNothing) {
    ShowSettings settings;
    BOOL handled = -1;
    fakeDialog.user = [&](HWND dialog, DLGPROC proc) {
        proc(dialog, WM_INITDIALOG, 0, 0);
        // The box now disagrees with the setting. If OK read the boxes, sound would turn false and
        // a "checked?" entry would stand before "end 1".
        fakeDialog.boxes[kSoundBoxId] = BST_UNCHECKED;  // changed without a command
        fakeDialog.calls.clear();
        handled = proc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_TRUE(runSetupDialog(settings, nullptr));
    EXPECT_EQ(fakeDialog.calls, (Calls{"end 1"}));
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(settings.sound);
    EXPECT_TRUE(settings.fullscreen);
}

TEST_F(SetupDialog, CancelEndsWithZeroAndRunReportsIt) {
    ShowSettings settings;
    // run() has already returned when the log is compared, so the entry left in it comes from the
    // cancel command.
    bool shown = run(settings, [](HWND, DLGPROC) { fakeDialog.calls.clear(); }, IDCANCEL);
    EXPECT_FALSE(shown);
    EXPECT_EQ(fakeDialog.calls, (Calls{"end 0"}));
}

TEST_F(SetupDialog, ChangesBeforeCancelStayInTheSettings) {
    // The procedure does not undo them: the caller ends the program instead.
    ShowSettings settings;
    // Relies on WM_INITDIALOG having checked both boxes in the double: each click then flips 1 to
    // 0 and the setting turns false. With the boxes unset, the same click would check them
    // instead.
    bool shown = run(settings, [](HWND dialog, DLGPROC proc) {
        clickBox(dialog, proc, kSoundBoxId);
        clickBox(dialog, proc, kFullscreenBoxId);
    }, IDCANCEL);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(settings.sound);
    EXPECT_FALSE(settings.fullscreen);
}

TEST_F(SetupDialog, OtherCommandIdsDoNothing) {
    ShowSettings settings{false, true};
    std::vector<BOOL> handled;
    run(settings, [&](HWND dialog, DLGPROC proc) {
        // Both boxes hold the opposite of their settings, so a mistaken read of either would show
        // in the final values as well as in the log.
        fakeDialog.boxes = {{kSoundBoxId, BST_UNCHECKED}, {kFullscreenBoxId, BST_CHECKED}};
        // The ids lie close around the real ones: 0 and 3 beside OK and cancel, 999 and 1002
        // beside the two boxes. 0xFFFF is the largest id the lower half of wParam can carry.
        for (unsigned id : {0u, 3u, 100u, 999u, 1002u, 0xFFFFu})
            handled.push_back(proc(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0));
        // A box id in the notification half is not a box command.
        handled.push_back(proc(dialog, WM_COMMAND, MAKEWPARAM(7, kSoundBoxId), 0));
        // IDOK in the upper half must not end the dialog; an "end" entry would show up in
        // commandsAfterAct.
        handled.push_back(proc(dialog, WM_COMMAND, MAKEWPARAM(0, IDOK), 0));
    });
    EXPECT_EQ(commandsAfterAct, Calls{});
    // Six ids from the loop and the two swapped commands make eight answers, each 0.
    EXPECT_EQ(handled, std::vector<BOOL>(8, 0));
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_TRUE(settings.sound);
}

TEST_F(SetupDialog, OtherMessagesAreNotHandled) {
    ShowSettings settings;
    std::vector<BOOL> handled;
    run(settings, [&](HWND dialog, DLGPROC proc) {
        // Unchecked boxes against settings that start as true: a message wrongly taken for a
        // command would turn sound off.
        fakeDialog.boxes = {{kSoundBoxId, BST_UNCHECKED}, {kFullscreenBoxId, BST_UNCHECKED}};
        // WM_DESTROY, WM_CLOSE, WM_KEYDOWN, WM_SYSCOMMAND, WM_TIMER, each with a box id.
        for (UINT message : {0x0002u, 0x0010u, 0x0100u, 0x0112u, 0x0113u})
            handled.push_back(proc(dialog, message, MAKEWPARAM(kSoundBoxId, BN_CLICKED), 0));
    });
    EXPECT_EQ(commandsAfterAct, Calls{});
    EXPECT_EQ(handled, std::vector<BOOL>(5, 0));
    EXPECT_TRUE(settings.sound);
    EXPECT_TRUE(settings.fullscreen);
}

struct Toggle {
    int id;
    bool start;
};

// Clicks one box twice. From a true start the box goes 1, 0, 1 and the setting follows it: true,
// false, true.
class CheckTwice : public SetupDialog, public ::testing::WithParamInterface<Toggle> {};

TEST_P(CheckTwice, RestoresTheSetting) {
    const Toggle& t = GetParam();
    // Both settings start alike, so the same value can be expected of both at the end, and a
    // change to the box that was not clicked would show.
    ShowSettings settings{t.start, t.start};
    bool afterOne = t.start;
    run(settings, [&](HWND dialog, DLGPROC proc) {
        clickBox(dialog, proc, t.id);
        // Read between the clicks; without it a procedure that ignored clicks altogether would
        // pass, since the end equals the start.
        afterOne = t.id == kSoundBoxId ? settings.sound : settings.fullscreen;
        clickBox(dialog, proc, t.id);
    });
    EXPECT_EQ(afterOne, !t.start);
    EXPECT_EQ(settings.sound, t.start);
    EXPECT_EQ(settings.fullscreen, t.start);
}

INSTANTIATE_TEST_SUITE_P(EachBox, CheckTwice,
                         ::testing::Values(Toggle{kSoundBoxId, true}, Toggle{kSoundBoxId, false},
                                           Toggle{kFullscreenBoxId, true},
                                           Toggle{kFullscreenBoxId, false}),
                         [](const auto& info) {
                             return std::string(info.param.id == kSoundBoxId ? "Sound" : "Fullscreen") +
                                    (info.param.start ? "FromTrue" : "FromFalse");
                         });

TEST_F(SetupDialog, ShowsTemplate101WithNoOwnerAndParameterZero) {
    ShowSettings settings;
    // Only its address matters: a pointer that is not null and can be recognised when the double
    // hands it back.
    int instanceTag = 0;
    fakeDialog.user = [](HWND dialog, DLGPROC proc) {
        // Ends the dialog at once without WM_INITDIALOG, because only the arguments of the call
        // are of interest.
        proc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    runSetupDialog(settings, &instanceTag);
    EXPECT_EQ(fakeDialog.dialogBoxCalls, 1);
    EXPECT_EQ(fakeDialog.instance, &instanceTag);
    // MAKEINTRESOURCEA puts the number into the pointer itself, so this compares pointer values
    // and reads no text.
    EXPECT_EQ(fakeDialog.templateName, MAKEINTRESOURCEA(101));
    EXPECT_EQ(fakeDialog.owner, nullptr);
    // The double starts this field at -1, so 0 proves that the argument was passed.
    EXPECT_EQ(fakeDialog.initParam, 0);
    EXPECT_EQ(fakeDialog.proc, &setupDialogProc);
}

struct Outcome {
    INT_PTR dialogResult;
    bool shown;
};

class DialogResults : public SetupDialog, public ::testing::WithParamInterface<Outcome> {};

TEST_P(DialogResults, FalseOnlyForZero) {
    ShowSettings settings;
    // Calls EndDialog directly, past the procedure, to try results that its OK and cancel commands
    // do not give, such as 2 and -1.
    fakeDialog.user = [](HWND dialog, DLGPROC) { EndDialog(dialog, GetParam().dialogResult); };
    EXPECT_EQ(runSetupDialog(settings, nullptr), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Results, DialogResults,
                         ::testing::Values(Outcome{0, false}, Outcome{1, true}, Outcome{2, true},
                                           Outcome{-1, true}),
                         [](const auto& info) {
                             INT_PTR r = info.param.dialogResult;
                             // A test name may not contain a minus sign, so -1 is spelled Minus1.
                             return r < 0 ? "Minus" + std::to_string(-r) : std::to_string(r);
                         });

TEST_F(SetupDialog, NoDialogGoesOnWithTheSettingsAsTheyAre) {
    // The double then returns -1 before it runs any callback, so no user is set. As -1 is not 0,
    // runSetupDialog still reports true.
    fakeDialog.cannotCreate = true;
    // The loop variable is a copy that runSetupDialog may write to, and before keeps the values to
    // compare with. Trying both all true and all false shows that the settings are not reset to
    // fixed defaults.
    for (ShowSettings settings : {ShowSettings{true, true}, ShowSettings{false, false}}) {
        ShowSettings before = settings;
        EXPECT_TRUE(runSetupDialog(settings, nullptr));
        EXPECT_EQ(settings.fullscreen, before.fullscreen);
        EXPECT_EQ(settings.sound, before.sound);
    }
    EXPECT_TRUE(fakeDialog.calls.empty());
}

}  // namespace
