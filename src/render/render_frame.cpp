#include "render/render_frame.h"

#include "audio/frame_signals.h"
#include "render/stages.h"

void renderFrame(uint32_t* output, const FrameSignals& signals) {
    rotationStage(signals.elapsedTime);
    mixingStage(signals);
    const int32_t tint = tintWord(signals.spectrum);
    composePicture(output, signals, tint);
    captionBand(output, signals, tint);
}
