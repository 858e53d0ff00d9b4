#include "shell/setup_dialog_then.h"

#include "shell/setup_dialog.h"
#include "shell/setup_dialog_template.h"
#include "web/page_dialog.h"

namespace {

struct Waiting {
    SetupDone done;
    void* context;
};
Waiting waiting{};

void answered(INT_PTR result, void*) {
    editSettingsInDialog(nullptr);
    // -1, a dialog that could not be made, goes on as runSetupDialog does.
    waiting.done(result != 0, waiting.context);
}

}  // namespace

void runSetupDialogThen(ShowSettings& settings, void* instance, SetupDone done, void* context) {
    // The page shows one dialog at a time: a second cannot be made, and the
    // one showing keeps its settings and its answer.
    if (pageDialogUp()) {
        done(true, context);
        return;
    }
    waiting = {done, context};
    editSettingsInDialog(&settings);
    DialogBoxParamThen(instance, MAKEINTRESOURCEA(kSetupDialogId), nullptr, setupDialogProc, 0, answered, nullptr);
}
