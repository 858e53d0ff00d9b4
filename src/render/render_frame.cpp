// The public entry points: each forwards to the stages of the chosen path.
#include "render/render_frame.h"

#include "render/reference/stages.h"
#include "render/render_path.h"
#include "render/stage_set.h"
#include "render/stages.h"

namespace {

// Filled by position: compose and band share a signature, so swapping them would still compile.
const StageSet kReferenceStages{reference::rotationStage, reference::mixingStage, reference::composePicture,
                                reference::captionBand, reference::renderFrame};

// Null means the path cannot run here; reference never gives null.
const StageSet* stagesOf(RenderPath path) {
    return path == RenderPath::reference ? &kReferenceStages : fastStages(path);
}

// Members initialise in declaration order and stages is looked up from path, so path must stay
// first.
struct Choice {
    RenderPath path = bestRenderPath();
    const StageSet* stages = stagesOf(path);
};

// Built on first use, so the processor is asked once and later calls reuse the answer.
Choice& choice() {
    static Choice c;
    return c;
}

}  // namespace

bool renderPathRuns(RenderPath path) { return stagesOf(path) != nullptr; }

// The last path that runs wins, so kRenderPaths must stay slowest first: if sse2 and avx2 run but
// avx512 does not, the result is avx2. It must not call choice(), whose construction calls it.
RenderPath bestRenderPath() {
    RenderPath best = RenderPath::reference;
    for (RenderPath p : kRenderPaths)
        if (renderPathRuns(p)) best = p;
    return best;
}

// Both fields change together, so currentRenderPath names the table in use.
bool useRenderPath(RenderPath path) {
    const StageSet* s = stagesOf(path);
    if (!s) return false;
    choice().path = path;
    choice().stages = s;
    return true;
}

RenderPath currentRenderPath() { return choice().path; }

const char* renderPathName(RenderPath path) {
    switch (path) {
        case RenderPath::reference: return "reference";
        case RenderPath::sse2: return "sse2";
        case RenderPath::avx2: return "avx2";
        case RenderPath::avx512: return "avx512";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void renderFrame(uint32_t* output, const FrameSignals& signals) { choice().stages->frame(output, signals); }
void rotationStage(int32_t elapsedTime) { choice().stages->rotation(elapsedTime); }
void mixingStage(const FrameSignals& signals) { choice().stages->mixing(signals); }
void composePicture(uint32_t* output, const FrameSignals& signals, int32_t tint) {
    choice().stages->compose(output, signals, tint);
}
void captionBand(uint32_t* output, const FrameSignals& signals, int32_t tint) {
    choice().stages->band(output, signals, tint);
}
