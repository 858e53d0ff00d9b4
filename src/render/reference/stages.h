#pragma once
// The reference stages: each pixel step written out one operation at a time,
// exactly as the frame is defined. The fast paths must give the same bits;
// tests and benchmarks compare them against these.
#include <cstdint>

struct FrameSignals;

namespace reference {

void rotationStage(int32_t elapsedTime);
void mixingStage(const FrameSignals& signals);
void composePicture(uint32_t* output, const FrameSignals& signals, int32_t tint);
void captionBand(uint32_t* output, const FrameSignals& signals, int32_t tint);
void renderFrame(uint32_t* output, const FrameSignals& signals);

}  // namespace reference
