#pragma once
// A recording double of the four dialog calls. DialogBoxParamA hands the
// dialog procedure to `user`, which plays the viewer's part inside the modal
// loop, then returns what EndDialog was given.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog/dialog.h"

struct FakeDialog {
    // Set by the test.
    std::function<void(HWND, DLGPROC)> user;
    bool cannotCreate = false;  // DialogBoxParamA fails with -1, like a missing display

    // Seen by the test.
    std::map<int, UINT> boxes;       // check state of each control id touched
    std::vector<std::string> calls;  // "check 1001 1", "checked? 1000", "end 1"
    int dialogBoxCalls = 0;
    HINSTANCE instance = nullptr;
    LPCSTR templateName = nullptr;
    HWND owner = nullptr;
    DLGPROC proc = nullptr;
    LPARAM initParam = -1;
    bool ended = false;
    INT_PTR result = 0;
};

extern FakeDialog fakeDialog;
extern const HWND kFakeDialogHandle;

// The viewer clicks an auto check box: it flips, then the box tells the dialog.
INT_PTR clickBox(HWND dialog, DLGPROC proc, int id, unsigned notification = BN_CLICKED);
