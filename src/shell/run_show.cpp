/*
 * Opens the music, shows the dialog, then repeats passes; a false step leads straight to the exit
 * code.
 */
#include "shell/run_show.h"

#include "shell/show_run.h"

int runShow(void* instance) {
    ShowRun run;
    if (run.openMusic() && run.afterDialog(runSetupDialog(run.settings(), instance))) {
        while (run.pass()) {
        }
    }
    return run.exitCode();
}
