#pragma once
// The per-frame sync signals: one record owned by the shell, rewritten in place
// at the top of every frame by MusicPlayer::readSignals and only read by the
// renderer. cardSelector and stripIndex persist between frames.
#include <cstdint>

struct FrameSignals {
    int32_t elapsedTime = 0;   // ms since playback started, wraps as signed 32-bit
    int32_t blinkOffset = 0;   // elapsedTime & 2048: 0 or 2048
    float spectrum[1024] = {}; // FFT magnitudes of what is heard now
    int32_t level = 0;         // low 16 bits of the level word; 0..128 from our layer
    float levelScale = 0.0f;   // (level + 1e-18) * 0.015625, rounded to float
    int32_t doubledLevel = 0;  // 2 * level
    int32_t mixVariant = 0;    // level & 4 on a loud frame, else 0
    int32_t cardSelector = 0;  // 0..4; loud frames set it, the Down key steps it
    int32_t stripIndex = 0;    // 0..37; a fresh random caption on every loud frame
};
