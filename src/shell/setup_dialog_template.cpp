// Resource 101 as data, field for field as in setup_dialog.rc. The program's
// only dialog, so the program's resource lookup lives here too.
#include "shell/setup_dialog_template.h"

namespace {
constexpr DialogItemTemplate kItems[] = {
    // help id, extended style, style, x, y, cx, cy, id, class, text
    {0, 0x00000200, 0x50000000, 79, 7, 29, 31, 1, "Button", "OK"},
    {0, 0x00001000, 0x50010003, 30, 25, 35, 13, kSoundBoxId, "Button", "sound"},
    {0, 0x00001000, 0x50010003, 7, 7, 58, 17, kFullscreenBoxId, "Button", "fullscreen"},
};
}  // namespace

const DialogTemplate kSetupDialogTemplate = {
    1, 0xFFFF,                // extended template, version 1
    0, 0x00000000, 0x80C80845,  // help id, extended style, style
    0, 0, 112, 42,
    nullptr, nullptr, "vt_s",  // no menu, the system's dialog class, caption
    8, 0, false, 1, "SimSun",  // 8 pt, default weight, upright, DEFAULT_CHARSET
    kItems,
};

const DialogTemplate* findDialogResource(unsigned id) {
    return id == kSetupDialogId ? &kSetupDialogTemplate : nullptr;
}
