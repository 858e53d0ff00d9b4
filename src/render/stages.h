#pragma once
// The four stages of a frame, in the order renderFrame runs them, on the path
// render_path.h chose. Each walks rows from the bottom up and columns from 319
// down to 0: reads of entries the same pass rewrites see this frame's values
// below/right, last frame's above.
#include <cstdint>

struct FrameSignals;

void rotationStage(int32_t elapsedTime);
void mixingStage(const FrameSignals& signals);
int32_t tintWord(const float* spectrum);
uint32_t colourWord(uint32_t intensity, int32_t tint, float bin6);
void composePicture(uint32_t* output, const FrameSignals& signals, int32_t tint);
void captionBand(uint32_t* output, const FrameSignals& signals, int32_t tint);
