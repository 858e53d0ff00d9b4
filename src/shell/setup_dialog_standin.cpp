// Stand-in until the real set-up dialog lands: it shows nothing, keeps the
// start values (full screen, sound on) and never cancels.
#include "shell/show_settings.h"

bool runSetupDialog(ShowSettings& /*settings*/, void* /*instance*/) { return true; }
