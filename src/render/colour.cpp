// The tint word and the colour word, shared by every path: both are a few
// operations per frame or per pixel, written out once.
#include "render/arith.h"
#include "render/stages.h"

int32_t tintWord(const float* spectrum) {
    double a = 2.0 - static_cast<double>(spectrum[230]);
    a = a + static_cast<double>(spectrum[330]);
    a = a * 259.0;
    return static_cast<int32_t>(kx::low32(a));
}

// (t << 16) | (v << 8) | (v ^ T) with nothing masked: bits above 7 of v and t
// spill into the next bytes up, and that spill is part of the colours.
uint32_t colourWord(uint32_t v, int32_t tint, float bin6) {
    const uint32_t t = kx::low32(kx::u(v) * static_cast<double>(bin6));
    return (((t << 8) | v) << 8) | (v ^ static_cast<uint32_t>(tint));
}
