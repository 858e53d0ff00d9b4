#pragma once
// The viewer's two choices for one run; nothing stores them between runs.

struct ShowSettings {
    bool fullscreen = true;
    bool sound = true;
};

// The set-up dialog: edits settings, false only when the viewer cancelled.
// instance is the program instance the dialog's template belongs to.
bool runSetupDialog(ShowSettings& settings, void* instance);
