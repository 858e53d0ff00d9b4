#pragma once
// The show's window icon, "kx52" in yellow on black, built from
// src/assets/art/kx52.ico. Pixel data only: no .ico reading at run time.
#include <cstdint>

extern const uint32_t showIcon[32 * 32];  // 0xAARRGGBB, row 0 at top
