// Processors without the x86 vector units run the reference stages only.
#include "render/stage_set.h"

const StageSet* fastStages(RenderPath) { return nullptr; }
