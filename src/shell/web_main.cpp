// The program's entry in a web page. The browser must get control back
// between the steps, so the show runs as the page's events come: the music
// here, then the set-up dialog; the rest inside the dialog's OK, the viewer's
// gesture, which is when a page may start sound and full screen; then one
// pass per animation frame.
#include "shell/setup_dialog_then.h"
#include "shell/show_run.h"
#include "shell/web_hooks.h"
#include "web/page.h"

namespace {

void ended(void*) {
    const ShowRun& run = webShow();
    pageRunEnded(run.endName(), run.exitCode());
}

bool onePass(void*) { return webShow().pass(); }

void answered(bool accepted, void*) {
    pageDialogAnswered(accepted);
    if (webShow().afterDialog(accepted)) {
        runFrames(onePass, nullptr, ended);
    } else {
        ended(nullptr);
    }
}

}  // namespace

int main() {
    ShowRun& run = webShow();
    if (!run.openMusic()) {
        ended(nullptr);
        return 0;
    }
    runSetupDialogThen(run.settings(), nullptr, answered, nullptr);
    return 0;  // the page keeps the module, and the run, alive
}
