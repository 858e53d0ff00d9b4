// On x86 the fast paths are built in; the CPU says which of them run.
#include "render/fast/x86_stage_sets.h"

const StageSet* fastStages(RenderPath path) {
    __builtin_cpu_init();  // may run before the constructors that would call it
    if (path == RenderPath::sse2 && __builtin_cpu_supports("sse2")) return &kSse2Stages;
    if (path == RenderPath::avx2 && __builtin_cpu_supports("avx2")) return &kAvx2Stages;
    if (path == RenderPath::avx512 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
        return &kAvx512Stages;
    return nullptr;
}
