// The AVX-512 path (F, VL and DQ, on 256-bit registers), chosen at run time
// where the CPU has them. FMA is not used: every product and sum is rounded
// on its own, as on the other paths.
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

// Everything defined below, and only that, may use AVX-512; the headers above
// keep their default code, so no shared inline function carries it.
#pragma GCC target("avx2,avx512f,avx512vl,avx512dq,prefer-vector-width=256,fpmath=sse")
#include "render/fast/simd_avx512.h"
#include "render/fast/stages.h"

extern const StageSet kAvx512Stages{rotationStage<Avx512>, mixingStage<Avx512>, composePicture<Avx512>,
                                    captionBand<Avx512>, renderFrame<Avx512>};
