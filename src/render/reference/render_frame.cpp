/*
 * Rotation feeds mixing through layers 0, 3 and 6; mixing feeds both drawing stages through layer
 * 2.
 */
#include "audio/frame_signals.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace reference {

void renderFrame(uint32_t* output, const FrameSignals& signals) {
    reference::rotationStage(signals.elapsedTime);
    reference::mixingStage(signals);
    const int32_t tint = tintWord(signals.spectrum);
    reference::composePicture(output, signals, tint);
    // Both drawing stages write row 29; the band, running last, wins.
    reference::captionBand(output, signals, tint);
}

}  // namespace reference
