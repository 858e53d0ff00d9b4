// The set-up dialog as the page shows it: the real template 101 and the real
// dialog procedure, over a page that records what it is asked to show and
// plays the viewer's keys and clicks.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/setup_dialog.h"
#include "shell/setup_dialog_template.h"
#include "shell/setup_dialog_then.h"
#include "shell/show_settings.h"
#include "web/page_dialog.h"

namespace {

// What the page was asked to do, and where its focus is.
struct RecordingPage {
    PageDialogLook look{};
    std::vector<PageControl> controls;
    std::vector<std::string> calls;
    int focused = 0;
    bool up = false;
};
// The view's functions take no context argument, so they all write to this one record. It outlives
// each test and must be reset before a dialog is opened.
RecordingPage recorded;

// Ignores the font it is asked about and always reports the same size, so the pixel checks do not
// depend on installed fonts: 312 pixels over 52 gives 6 a character.
DialogBaseUnits measure(const char*, int, int, bool) { return dialogBaseUnits(6 * 52, 13); }  // 6 x 13
// Copies the controls, so a test can read them long after this call has returned.
void show(const PageDialogLook& look, const PageControl* controls, int count) {
    recorded.look = look;
    recorded.controls.assign(controls, controls + count);
    recorded.up = true;
    recorded.calls.push_back("show");
}
// Only logs the call; the checked state in recorded.controls stays as it was when shown.
void setCheck(int id, bool checked) { recorded.calls.push_back("check " + std::to_string(id) + " " + (checked ? "1" : "0")); }
void focus(int id) {
    recorded.focused = id;
    recorded.calls.push_back("focus " + std::to_string(id));
}
void close() {
    recorded.up = false;
    recorded.calls.push_back("close");
}

struct Answer {
    int count = 0;
    bool accepted = false;
    // Starts as true, the failing value, so a test that expects false cannot pass without an
    // answer.
    bool pageUpWhenAnswered = true;
};

// Samples both the page's record and the dialog's own state at the moment of the answer, since the
// order of closing and answering cannot be seen afterwards.
void answered(bool accepted, void* context) {
    auto& answer = *static_cast<Answer*>(context);
    ++answer.count;
    answer.accepted = accepted;
    answer.pageUpWhenAnswered = recorded.up || pageDialogUp();
}

constexpr int kEnter = 13, kEscape = 27, kSpace = 32, kTab = 9, kDown = 40;

class PageSetupDialog : public ::testing::Test {
protected:
    // Opening the dialog calls the view at once, so the record is cleared and the view set first.
    // The call returns with the dialog still up, and the keys and clicks of the test body then
    // drive it.
    void SetUp() override {
        recorded = RecordingPage{};
        setPageDialogView({measure, show, setCheck, focus, close});
        runSetupDialogThen(settings, nullptr, answered, &answer);
    }
    // Closing cancels the dialog, which calls answered. That must happen here, while settings and
    // answer still exist, and not after the fixture is destroyed.
    void TearDown() override {
        // Leave no dialog up for the next test.
        if (pageDialogUp()) pageDialogCloseBox();
    }
    // Passes the focus the page last recorded, so a Tab that moves it decides which box the next
    // Space changes.
    bool key(int vk, bool shift = false) { return pageDialogKey(vk, shift, recorded.focused); }

    ShowSettings settings;
    Answer answer;
};

TEST_F(PageSetupDialog, ShowsTemplate101WithBothBoxesCheckedAndFocusOnTheFirstTabStop) {
    EXPECT_STREQ(recorded.look.caption, "vt_s");
    EXPECT_TRUE(recorded.look.closeBox);
    EXPECT_STREQ(recorded.look.typeface, "SimSun");
    // 8 x 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(recorded.look.fontPixels, 11);  // 8 points at 96 dpi
    // 112 x 42 dialog units at 6 x 13 pixels a character.
    EXPECT_EQ(recorded.look.width, 168);
    // 112 x 6 / 4 = 168 exactly; 42 x 13 / 8 = 68.25, rounded to 68.
    EXPECT_EQ(recorded.look.height, 68);

    ASSERT_EQ(recorded.controls.size(), 3u);
    const PageControl& ok = recorded.controls[0];
    EXPECT_EQ(ok.id, 1);
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_FALSE(ok.checkBox);
    EXPECT_FALSE(ok.tabStop);
    // Enter accepts the dialog even so, as the key cases below show.
    EXPECT_FALSE(ok.defaultButton);
    // 79, 7, 29 x 31 units: x * 6 / 4, y * 13 / 8, rounded half away from zero.
    EXPECT_EQ(ok.rect.x, 119);
    EXPECT_EQ(ok.rect.y, 11);
    // 29 x 6 / 4 = 43.5 is a half, so it goes up to 44; the height, 31 x 13 / 8 = 50.375, goes
    // down to 50.
    EXPECT_EQ(ok.rect.width, 44);
    EXPECT_EQ(ok.rect.height, 50);
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(recorded.controls[i].checkBox);
        EXPECT_TRUE(recorded.controls[i].tabStop);
        EXPECT_TRUE(recorded.controls[i].boxOnRight);
    }
    EXPECT_STREQ(recorded.controls[1].text, "sound");
    EXPECT_EQ(recorded.controls[1].id, kSoundBoxId);
    EXPECT_STREQ(recorded.controls[2].text, "fullscreen");
    EXPECT_EQ(recorded.controls[2].id, kFullscreenBoxId);

    // Shown first, then the procedure's WM_INITDIALOG (fullscreen first), then the system's focus.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"show", "check 1001 1", "check 1000 1", "focus 1000"}));
    EXPECT_EQ(answer.count, 0);
    EXPECT_TRUE(pageDialogUp());
}

// Keys pressed in the dialog, as the desktop's dialog tests press them.
struct KeysCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<int> keys;  // virtual-key codes; a negative one is Shift with it
    bool accepted, fullscreen, sound;
};

void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// Test base beside the fixture's.
class DialogKeys : public PageSetupDialog, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(DialogKeys, AnswerOnceWithTheBoxesAsLeft) {
    for (int k : GetParam().keys) {
        // Checked before each key, so an answer is allowed only after the last one.
        ASSERT_EQ(answer.count, 0) << "the dialog answered before its last key";
        EXPECT_TRUE(key(k < 0 ? -k : k, k < 0));
    }
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(answer.accepted, GetParam().accepted);
    EXPECT_FALSE(answer.pageUpWhenAnswered) << "the dialog must leave the page before the answer";
    EXPECT_EQ(settings.fullscreen, GetParam().fullscreen);
    EXPECT_EQ(settings.sound, GetParam().sound);
    EXPECT_FALSE(pageDialogUp());
    EXPECT_FALSE(key(kEnter)) << "keys after the answer are not the dialog's";
}

// OK is no tab stop, so Tab moves between the two boxes only: from sound to fullscreen and back,
// which is why two Tabs and a Space uncheck sound. Escape does not undo: settings follow the boxes
// as they change, so changes_then_escape is refused yet leaves both false.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(KeysCase{"enter", {kEnter}, true, true, true},
                      KeysCase{"escape", {kEscape}, false, true, true},
                      KeysCase{"space_unchecks_sound", {kSpace, kEnter}, true, true, false},
                      KeysCase{"tab_space_unchecks_fullscreen", {kTab, kSpace, kEnter}, true, false, true},
                      KeysCase{"both_unchecked", {kSpace, kTab, kSpace, kEnter}, true, false, false},
                      KeysCase{"tab_wraps_round", {kTab, kTab, kSpace, kEnter}, true, true, false},
                      KeysCase{"shift_tab_goes_back", {-kTab, kSpace, kEnter}, true, false, true},
                      KeysCase{"check_uncheck_restores", {kSpace, kSpace, kTab, kSpace, kSpace, kEnter}, true, true,
                               true},
                      KeysCase{"changes_then_escape", {kSpace, kTab, kSpace, kEscape}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A false return means the dialog did not take the key; it must also stay open and unanswered.
TEST_F(PageSetupDialog, OtherKeysAreLeftToThePage) {
    EXPECT_FALSE(key(kDown));
    EXPECT_FALSE(key('A'));
    EXPECT_EQ(answer.count, 0);
    EXPECT_TRUE(pageDialogUp());
}

// Space is still taken as the dialog's key although there is no box to flip, and Enter needs no
// focus to accept.
TEST_F(PageSetupDialog, SpaceWithNothingFocusedChangesNothing) {
    recorded.focused = 0;
    EXPECT_TRUE(key(kSpace));
    EXPECT_TRUE(key(kEnter));
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_TRUE(settings.sound);
}

TEST_F(PageSetupDialog, MouseClicksBoxesThenOk) {
    // Drops the calls made while opening, so that the comparisons below see only what the clicks
    // cause.
    recorded.calls.clear();
    pageDialogToggled(kFullscreenBoxId, false);  // the page has already flipped it
    // The setting changes with the click itself, before OK is pressed.
    EXPECT_FALSE(settings.fullscreen);
    pageDialogToggled(kSoundBoxId, false);
    pageDialogToggled(kSoundBoxId, true);
    EXPECT_TRUE(settings.sound);
    // The page's own box changes are not echoed back to it.
    EXPECT_EQ(recorded.calls, std::vector<std::string>{});
    pageDialogClicked(IDOK);
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.accepted);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"close"});
}

TEST_F(PageSetupDialog, CloseBoxCancels) {
    pageDialogCloseBox();
    EXPECT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.accepted);
}

TEST_F(PageSetupDialog, ClicksOnNoControlOrAfterTheAnswerDoNothing) {
    pageDialogClicked(1234);
    pageDialogToggled(IDOK, true);  // OK is no box
    EXPECT_EQ(answer.count, 0);
    pageDialogClicked(IDOK);
    // The first click has already ended the dialog, so neither this nor the close box may answer
    // again.
    pageDialogClicked(IDOK);
    pageDialogCloseBox();
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.accepted);
}

TEST_F(PageSetupDialog, SecondDialogWhileOneIsUpAnswersAtOnce) {
    Answer second;
    ShowSettings other;
    // The refusal comes before this call returns, and it must leave the dialog already up, with
    // its settings and its caller, untouched.
    runSetupDialogThen(other, nullptr, answered, &second);
    EXPECT_EQ(second.count, 1);
    EXPECT_TRUE(second.accepted);  // -1, a dialog that could not be made, goes on as on the desktop
    EXPECT_EQ(answer.count, 0);
    EXPECT_TRUE(pageDialogUp());
    // The first still edits its own settings and answers its own caller.
    EXPECT_TRUE(key(kSpace));
    EXPECT_TRUE(key(kEnter));
    EXPECT_FALSE(settings.sound);
    EXPECT_TRUE(other.sound);
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(second.count, 1);
}

// Kept after the dialog has ended, on purpose: the test below uses it as a stale handle.
HWND seenHandle = nullptr;
// Ends with 7, a value that could not be mistaken for IDOK or the failure result -1, to show that
// the number reaches the caller unchanged.
INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) seenHandle = dialog;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 7);
    return 0;
}

TEST(PageDialog, PassesTheResultOnAndForgetsItsHandle) {
    setPageDialogView({measure, show, setCheck, focus, close});
    recorded = RecordingPage{};
    struct Seen {
        int count = 0;
        INT_PTR result = 0;
    } seen;
    // A lambda without captures converts to the plain function pointer wanted here, so its state
    // travels through the context pointer, which must outlive the dialog.
    DialogBoxParamThen(nullptr, MAKEINTRESOURCEA(kSetupDialogId), nullptr, recordingProc, 0,
                       [](INT_PTR result, void* c) {
                           auto& s = *static_cast<Seen*>(c);
                           ++s.count;
                           s.result = result;
                       },
                       &seen);
    ASSERT_NE(seenHandle, nullptr);
    // WM_INITDIALOG said no: the system sets no focus.
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"show"});
    EXPECT_EQ(CheckDlgButton(seenHandle, kSoundBoxId, BST_CHECKED), 1);
    EXPECT_EQ(IsDlgButtonChecked(seenHandle, kSoundBoxId), BST_CHECKED);
    EXPECT_EQ(CheckDlgButton(seenHandle, IDOK, BST_CHECKED), 0);  // no box
    // With focus 0 Enter still sends the procedure IDOK, which ends the dialog.
    EXPECT_TRUE(pageDialogKey(kEnter, false, 0));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.result, 7);
    // The handle is stale now: every call on it fails and touches nothing.
    EXPECT_EQ(CheckDlgButton(seenHandle, kSoundBoxId, BST_UNCHECKED), 0);
    // The box was last checked, so unchecked here is the answer for a dead handle, not the box's
    // state.
    EXPECT_EQ(IsDlgButtonChecked(seenHandle, kSoundBoxId), BST_UNCHECKED);
    EXPECT_EQ(EndDialog(seenHandle, 1), 0);
    EXPECT_EQ(seen.count, 1);
}

TEST(PageDialogWithoutTemplate, AnswersMinusOneAtOnce) {
    setPageDialogView({measure, show, setCheck, focus, close});
    recorded = RecordingPage{};
    struct Seen {
        int count = 0;
        INT_PTR result = 0;
    } seen;
    // No template has number 999, so the callback must run with -1 before this call returns, and
    // the page must never be asked to show anything.
    DialogBoxParamThen(nullptr, MAKEINTRESOURCEA(999), nullptr, setupDialogProc, 0,
                       [](INT_PTR result, void* c) {
                           auto& s = *static_cast<Seen*>(c);
                           ++s.count;
                           s.result = result;
                       },
                       &seen);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.result, -1);
    EXPECT_TRUE(recorded.calls.empty());
    EXPECT_FALSE(pageDialogUp());
}

}  // namespace
