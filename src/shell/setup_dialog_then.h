#pragma once
// The set-up dialog where the host cannot wait for it (a web page): shown at
// once, answered later. done(accepted, context) comes inside the event that
// answered it, so what must start in the viewer's gesture (sound, full
// screen) can start there.
#include "shell/show_settings.h"

using SetupDone = void (*)(bool accepted, void* context);

void runSetupDialogThen(ShowSettings& settings, void* instance, SetupDone done, void* context);
