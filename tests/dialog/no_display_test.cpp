// The GTK dialog layer where no dialog can be made: the system's failure
// value -1, and the dialog procedure is never called.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog/dialog.h"
#include "shell/setup_dialog_template.h"

namespace {

// Shared by the tests here, so each test that reads it sets it to zero first.
int procCalls = 0;
INT_PTR countingProc(HWND, UINT, WPARAM, LPARAM) { return ++procCalls, 1; }

TEST(DialogWithoutDisplay, ReturnsMinusOneAndNeverCallsTheProcedure) {
    // GTK can reach a screen through X11 or Wayland, so both variables have to go. The change
    // lasts for the rest of the process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    procCalls = 0;
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSetupDialogId), nullptr, countingProc, 0), -1);
    EXPECT_EQ(procCalls, 0);
}

TEST(DialogWithoutTemplate, ReturnsMinusOneBeforeLookingForADisplay) {
    procCalls = 0;
    // An unknown number and a name in place of a number both fail with the same -1.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, countingProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, "SETUP", nullptr, countingProc, 0), -1);
    EXPECT_EQ(procCalls, 0);
}

TEST(DialogCallsOnAStaleHandle, FailAndReportUnchecked) {
    // The address of a local gives a handle that is not null yet belongs to no dialog.
    int notADialog = 0;
    EXPECT_EQ(CheckDlgButton(&notADialog, kSoundBoxId, BST_CHECKED), 0);
    EXPECT_EQ(IsDlgButtonChecked(&notADialog, kSoundBoxId), BST_UNCHECKED);
    EXPECT_EQ(EndDialog(&notADialog, 1), 0);
    EXPECT_EQ(EndDialog(nullptr, 1), 0);
}

}  // namespace
