#pragma once
#include <cstdint>

struct FrameSignals;

// Draws one frame into output (320 x 200 words 0x00RRGGBB, 320 per row) from
// the plane bank and the frame's signals. Row 199 is never written.
void renderFrame(uint32_t* output, const FrameSignals& signals);
