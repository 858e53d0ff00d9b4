#pragma once
// One implementation of the frame's stages, as a table the dispatch picks.
#include <cstdint>

#include "render/render_path.h"

struct FrameSignals;

struct StageSet {
    void (*rotation)(int32_t elapsedTime);
    void (*mixing)(const FrameSignals& signals);
    void (*compose)(uint32_t* output, const FrameSignals& signals, int32_t tint);
    void (*band)(uint32_t* output, const FrameSignals& signals, int32_t tint);
    void (*frame)(uint32_t* output, const FrameSignals& signals);
};

// The fast stages for a path, or null when this build or this CPU lacks them.
// Defined by the file CMake picks for the target processor.
const StageSet* fastStages(RenderPath path);
