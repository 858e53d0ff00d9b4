#pragma once
// What every frame's signals must hold whatever the input was, as the
// renderer relies on it: indexes inside their tables, a finite spectrum.
#include <cmath>

#include "audio/frame_signals.h"
#include "audio/signals.h"

inline void checkSignals(const FrameSignals& s) {
    bool ok = s.level >= 0 && s.level <= kMaxLevel && s.doubledLevel == 2 * s.level;
    ok = ok && s.cardSelector >= 0 && s.cardSelector <= 4 && s.stripIndex >= 0 && s.stripIndex <= 37;
    ok = ok && (s.blinkOffset == 0 || s.blinkOffset == 2048) && std::isfinite(s.levelScale);
    for (float bin : s.spectrum) ok = ok && std::isfinite(bin);
    if (!ok) __builtin_trap();
}
