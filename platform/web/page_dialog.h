#pragma once
// Dialogs built from templates as elements of the page, behind the same four
// Windows calls as the desktop's dialog layer. A browser cannot block, so the
// dialog is shown and its answer arrives later, to a callback:
// DialogBoxParamThen beside the desktop's DialogBoxParamA. The page's
// elements are reached through PageDialogView, so the dialog's own logic
// (layout, messages, keys) runs and is tested natively.
//
// One dialog at a time; controls as on the desktop: push buttons and auto
// check boxes of the system's button class.
#include "dialog/dialog.h"
#include "dialog/dialog_units.h"

struct PageControl {
    int id;
    const char* text;
    PixelRect rect;  // pixels, inside the dialog's client area
    bool checkBox;   // else a push button
    bool tabStop;
    bool boxOnRight;  // WS_EX_RIGHT: the box after its text
    bool defaultButton;
};

struct PageDialogLook {
    const char* caption;
    int width, height;  // the client area in pixels
    bool closeBox;      // WS_SYSMENU
    const char* typeface;
    int fontPixels;
    int weight;
    bool italic;
};

// What the page does for a dialog.
struct PageDialogView {
    // The font's average width of "A".."Z""a".."z" and its line height.
    DialogBaseUnits (*measure)(const char* typeface, int fontPixels, int weight, bool italic);
    void (*show)(const PageDialogLook& look, const PageControl* controls, int count);
    void (*setCheck)(int id, bool checked);
    void (*focus)(int id);
    void (*close)();
};
void setPageDialogView(const PageDialogView& view);

// Called once with the value given to EndDialog, after the dialog has left
// the page; at once with -1 when the template is unknown or unsupported.
using DialogDone = void (*)(INT_PTR result, void* context);
void DialogBoxParamThen(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam,
                        DialogDone done, void* context);

// The viewer, as the page sees them. focusedId is the control with the focus,
// 0 for none. Keys are virtual-key codes: Enter presses the focused push
// button, else the default one, else OK; Escape cancels; Space flips the
// focused box or presses the focused button; Tab and Shift+Tab move among
// the tab stops. Returns whether the dialog took the key.
bool pageDialogUp();
bool pageDialogKey(int virtualKey, bool shift, int focusedId);
void pageDialogClicked(int id);                // a push button
void pageDialogToggled(int id, bool checked);  // a box the viewer clicked, already flipped on the page
void pageDialogCloseBox();
