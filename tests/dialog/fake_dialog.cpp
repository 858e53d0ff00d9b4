/*
 * Replaces the dialog calls with functions that share one global record. DialogBoxParamA stores
 * its arguments and runs the test's callback before it returns; the other calls, made from inside
 * that callback, log themselves and read or change the same record. Nothing here clears the
 * record, so a test has to reset it before each run.
 */
#include "fake_dialog.h"

FakeDialog fakeDialog;
const HWND kFakeDialogHandle = reinterpret_cast<HWND>(uintptr_t{0x5e70});

namespace {
// A wrong handle becomes a suffix in the log, so a test comparing whole entries fails on it.
std::string handleNote(HWND dialog) { return dialog == kFakeDialogHandle ? "" : " (foreign handle)"; }
}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    FakeDialog& f = fakeDialog;
    ++f.dialogBoxCalls;
    f.instance = instance;
    f.templateName = templateName;
    f.owner = owner;
    f.proc = proc;
    f.initParam = initParam;
    if (f.cannotCreate) return -1;
    if (f.user) f.user(kFakeDialogHandle, proc);
    return f.ended ? f.result : -2;  // -2: the test forgot to end the dialog
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    fakeDialog.boxes[id] = check;
    fakeDialog.calls.push_back("check " + std::to_string(id) + " " + std::to_string(check) +
                               handleNote(dialog));
    return 1;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    fakeDialog.calls.push_back("checked? " + std::to_string(id) + handleNote(dialog));
    auto it = fakeDialog.boxes.find(id);
    // Uses find because operator[] would add an entry for a box that was only asked about.
    return it == fakeDialog.boxes.end() ? BST_UNCHECKED : it->second;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    fakeDialog.calls.push_back("end " + std::to_string(result) + handleNote(dialog));
    fakeDialog.ended = true;
    fakeDialog.result = result;
    return 1;
}

// Flips the stored state directly, so the click itself leaves no "check" entry. A box not seen
// before starts at 0, unchecked, and becomes checked.
INT_PTR clickBox(HWND dialog, DLGPROC proc, int id, unsigned notification) {
    UINT& box = fakeDialog.boxes[id];
    box = box == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    return proc(dialog, WM_COMMAND, MAKEWPARAM(id, notification), 0);
}
