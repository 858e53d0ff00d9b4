// The set-up dialog, the asset loader and the renderer: written down only.
#include "assets/asset_catalogue.h"
#include "audio/frame_signals.h"
#include "render/render_frame.h"
#include "show_record.h"

bool runSetupDialog(ShowSettings& settings, void*) {
    record.calls.push_back("runSetupDialog");
    settings = script.dialogChoice;
    return script.dialogAnswer;
}

void loadAssets() { record.calls.push_back("loadAssets"); }

void renderFrame(uint32_t* output, const FrameSignals& signals) {
    record.calls.push_back("renderFrame");
    record.drawnInto.push_back(output);
    record.cardSelectorsDrawn.push_back(signals.cardSelector);
}
