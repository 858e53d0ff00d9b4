// The SSE2 path: what every x86-64 CPU, and the 32-bit build's target, runs.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/fast/x86_stage_sets.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

// Everything defined below, and only that, is compiled for SSE2 with SSE
// doubles (a 32-bit build would otherwise use the x87 unit).
#pragma GCC target("sse2,fpmath=sse")
#include "render/fast/simd_sse2.h"
#include "render/fast/stages.h"

extern const StageSet kSse2Stages{rotationStage<Sse2>, mixingStage<Sse2>, composePicture<Sse2>, captionBand<Sse2>,
                                  renderFrame<Sse2>};
