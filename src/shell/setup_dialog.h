#pragma once
// The set-up dialog's procedure; runSetupDialog itself is declared with
// ShowSettings in show_settings.h.
#include "dialog/dialog.h"

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct ShowSettings;
// The settings setupDialogProc edits, for a host that shows the dialog
// without waiting for it; null once the dialog is gone.
void editSettingsInDialog(ShowSettings* settings);
