// The AVX2 path, chosen at run time where the CPU has AVX2. FMA is not
// enabled: every product and sum is rounded on its own, as on the other paths.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/fast/x86_stage_sets.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

// Everything defined below, and only that, may use AVX2; the headers above
// keep their default code, so no shared inline function carries AVX2.
#pragma GCC target("avx2,fpmath=sse")
#include "render/fast/simd_avx2.h"
#include "render/fast/stages.h"

extern const StageSet kAvx2Stages{rotationStage<Avx2>, mixingStage<Avx2>, composePicture<Avx2>, captionBand<Avx2>,
                                  renderFrame<Avx2>};
