#pragma once
// Turning the audio layer's answers into the frame's sync signals. Pure
// arithmetic: no audio-layer calls, no clock, no device.
#include <cstdint>

#include "audio/frame_signals.h"

// The show's random numbers: state 1 at start, never reseeded.
struct SignalRandom {
    uint32_t state = 1;
    int32_t next();  // 0..32767
};

// What the layer's data and level calls return when they fail.
constexpr uint32_t kLayerCallFailed = 0xFFFFFFFFu;
// The mixing stage's panorama index stays inside the panorama up to here.
constexpr int32_t kMaxLevel = 450;

// The level from the layer's level word: its low 16 bits, held to kMaxLevel;
// a failed call reads as silence.
int32_t levelFromWord(uint32_t word);

// After the spectrum call: all zeros when it failed, and any bin that is not
// a finite number read as 0.
void cleanSpectrum(float spectrum[1024], uint32_t dataResult);

// The Down key: the card selector steps back through the title cards,
// wrapping below 0 to 2. It lasts until the next loud frame sets it again.
void stepCardSelector(FrameSignals& signals);

// Everything but the spectrum, from this frame's elapsed time and level.
// A loud frame (level above 35) draws one random number.
void deriveSignals(FrameSignals& signals, int32_t elapsed, int32_t level, SignalRandom& random);
