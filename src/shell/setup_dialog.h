#pragma once
// The set-up dialog's procedure; runSetupDialog itself is declared with
// ShowSettings in show_settings.h.
#include "dialog/dialog.h"

BOOL CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
