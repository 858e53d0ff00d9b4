// Shows the set-up dialog on the desktop and prints what came of it, so the
// dialog can be driven from outside: "go=1 fullscreen=0 sound=1".
// Exits 1 when the viewer cancelled, as the show does. With "hold" it then
// waits for the end of its input before exiting, so a test can look at the
// screen while the process that showed the dialog is still alive.
#include <cstdio>
#include <cstring>

#include "shell/show_settings.h"

int main(int argc, char** argv) {
    ShowSettings settings;
    bool go = runSetupDialog(settings, nullptr);
    std::printf("go=%d fullscreen=%d sound=%d\n", go, settings.fullscreen, settings.sound);
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "hold") == 0)
        while (std::getchar() != EOF) {
        }
    return go ? 0 : 1;
}
