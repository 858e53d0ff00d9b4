// The set-up dialog: two check boxes that the settings follow at once, OK to
// go on, cancel to end the program.
#include "shell/setup_dialog.h"

#include "shell/setup_dialog_template.h"
#include "shell/show_settings.h"

namespace {
// The dialog procedure has a fixed signature and its initial parameter must
// stay 0, so the settings being edited reach it through this pointer, set only
// while the dialog is showing.
ShowSettings* editedSettings = nullptr;

constexpr UINT checkState(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }
}  // namespace

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kFullscreenBoxId, checkState(editedSettings->fullscreen));
        CheckDlgButton(dialog, kSoundBoxId, checkState(editedSettings->sound));
        return 1;  // let the system set the initial focus
    }
    if (message != WM_COMMAND) return 0;

    switch (LOWORD(wParam)) {  // the notification code is not looked at
    case IDOK:
        EndDialog(dialog, 1);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    case kSoundBoxId:
        editedSettings->sound = IsDlgButtonChecked(dialog, kSoundBoxId) == BST_CHECKED;
        break;
    case kFullscreenBoxId:
        editedSettings->fullscreen = IsDlgButtonChecked(dialog, kFullscreenBoxId) == BST_CHECKED;
        break;
    default:
        break;
    }
    return 0;
}

void editSettingsInDialog(ShowSettings* settings) { editedSettings = settings; }

bool runSetupDialog(ShowSettings& settings, void* instance) {
    editedSettings = &settings;
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(kSetupDialogId), nullptr,
                                     setupDialogProc, 0);
    editedSettings = nullptr;
    // -1, a dialog that could not be created, goes on with the settings as they are.
    return result != 0;
}
