#pragma once
#include "render/stage_set.h"

// Each compiled for its own instruction set; only run where the CPU has it.
extern const StageSet kSse2Stages;
extern const StageSet kAvx2Stages;
extern const StageSet kAvx512Stages;
