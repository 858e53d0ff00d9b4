// CheckDlgButton, IsDlgButtonChecked and EndDialog over the live dialogs.
#include <algorithm>

#include "dialog/dialog_state.h"

namespace {
// Dialogs now on screen; more than one only when a dialog procedure opens
// another modal dialog.
std::vector<DialogState*> liveDialogs;
}  // namespace

void addLiveDialog(DialogState* dialog) { liveDialogs.push_back(dialog); }

void removeLiveDialog(DialogState* dialog) { std::erase(liveDialogs, dialog); }

// Compares addresses only and never follows the handle, so one whose dialog is gone can be passed
// in.
DialogState* liveDialog(HWND handle) {
    auto it = std::find(liveDialogs.begin(), liveDialogs.end(), handle);
    return it == liveDialogs.end() ? nullptr : *it;
}

// The first match wins when ids repeat. The pointer leads into the vector and is good only until a
// control is added.
DialogControl* findControl(DialogState& dialog, int id) {
    for (DialogControl& c : dialog.controls)
        if (c.id == id) return &c;
    return nullptr;
}

BOOL CheckDlgButton(HWND handle, int id, UINT check) {
    DialogState* dialog = liveDialog(handle);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    if (!control || !control->checkBox) return 0;
    GtkToggleButton* box = GTK_TOGGLE_BUTTON(control->widget);
    dialog->settingCheck = true;
    // The third state is GTK's inconsistent mark with the box inactive, so the user's next click
    // makes it active and onToggled clears the mark: it becomes checked.
    gtk_toggle_button_set_inconsistent(box, check == BST_INDETERMINATE);
    gtk_toggle_button_set_active(box, check == BST_CHECKED);
    dialog->settingCheck = false;
    return 1;
}

UINT IsDlgButtonChecked(HWND handle, int id) {
    DialogState* dialog = liveDialog(handle);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    if (!control || !control->checkBox) return BST_UNCHECKED;
    GtkToggleButton* box = GTK_TOGGLE_BUTTON(control->widget);
    // Tested first, because the mark is separate from the active state and would otherwise read as
    // unchecked.
    if (gtk_toggle_button_get_inconsistent(box)) return BST_INDETERMINATE;
    return gtk_toggle_button_get_active(box) ? BST_CHECKED : BST_UNCHECKED;
}

// Only stores the result and asks the loop to stop; DialogBoxParamA does the closing, so the
// calling procedure can still use its handle until it returns. A second call replaces the result.
BOOL EndDialog(HWND handle, INT_PTR result) {
    DialogState* dialog = liveDialog(handle);
    if (!dialog) return 0;
    dialog->ended = true;
    dialog->result = result;
    if (dialog->loop) g_main_loop_quit(dialog->loop);
    return 1;
}
