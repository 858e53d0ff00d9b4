/*
 * Replaces failed or unusable audio results with zeros, caps the level, and derives the remaining
 * per-frame fields from the level and the elapsed time.
 */
#include "audio/signals.h"

#include <cmath>

int32_t SignalRandom::next() {
    state = state * 214013u + 2531011u;  // wraps modulo 2^32
    return int32_t((state >> 16) & 0x7FFF);
}

int32_t levelFromWord(uint32_t word) {
    if (word == kLayerCallFailed) return 0;  // its low 16 bits would read as 65535
    const int32_t level = int32_t(word & 0xFFFF);
    return level > kMaxLevel ? kMaxLevel : level;
}

void cleanSpectrum(float spectrum[1024], uint32_t dataResult) {
    const bool failed = dataResult == kLayerCallFailed;
    for (int i = 0; i < 1024; ++i) {
        if (failed || !std::isfinite(spectrum[i])) spectrum[i] = 0.0f;
    }
}

void stepCardSelector(FrameSignals& signals) {
    signals.cardSelector -= 1;
    // From 4 the steps run 3, 2, 1, 0, then 2 again, so 3 and 4 do not return until a loud frame
    // sets 4.
    if (signals.cardSelector < 0) signals.cardSelector = 2;
}

void deriveSignals(FrameSignals& signals, int32_t elapsed, int32_t level, SignalRandom& random) {
    signals.elapsedTime = elapsed;
    signals.blinkOffset = elapsed & 2048;
    signals.level = level;
    // Exactly level / 64 from level 1 up; tiny but never 0 in silence.
    signals.levelScale = float((double(uint32_t(level)) + 1e-18) * 0.015625);
    signals.doubledLevel = 2 * level;
    if (level > 35) {
        signals.mixVariant = level & 4;
        // Bit 2 alone decides, giving 0 or 4: level 36 gives 4, level 40 gives 0.
        signals.cardSelector = level & 4;
        signals.stripIndex = random.next() % 38;
    } else {
        signals.mixVariant = 0;
    }
}
