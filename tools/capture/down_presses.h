#pragma once
// Down presses applied to the card selector in a few steps whatever their
// number: a recorded count can be anything up to 2^32 - 1.
#include <cstdint>

#include "audio/frame_signals.h"

// The same as `count` calls of stepCardSelector. The step brings every
// selector into a short cycle, so once in it only `count` modulo the
// cycle's length matters.
void pressDown(FrameSignals& signals, uint32_t count);
