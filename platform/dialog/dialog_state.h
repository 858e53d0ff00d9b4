#pragma once
// What the GTK layer keeps for each dialog while it is on screen. A dialog's
// HWND is the address of its DialogState; handles are checked against the
// live list so a stale one fails instead of touching freed memory.
#include <gtk/gtk.h>

#include <vector>

#include "dialog/dialog.h"

struct DialogControl {
    int id;
    GtkWidget* widget;
    bool checkBox;
    bool pushButton;
    bool defaultButton;
};

struct DialogState {
    GtkWidget* window = nullptr;
    DLGPROC proc = nullptr;
    std::vector<DialogControl> controls;
    GMainLoop* loop = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    bool settingCheck = false;  // a box set by CheckDlgButton sends no command
};

inline HWND handleOf(DialogState* dialog) { return dialog; }

void addLiveDialog(DialogState* dialog);
void removeLiveDialog(DialogState* dialog);
DialogState* liveDialog(HWND handle);  // nullptr for a handle that is not a live dialog
DialogControl* findControl(DialogState& dialog, int id);
