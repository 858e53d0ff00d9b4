#pragma once
// The picture (0x00RRGGBB words) at any size in the same words, scaled as
// area_scaler.h says: what the console puts on the screen, and the picture a
// capture at that size is made from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scale/area_scaler.h"

class PictureScaler {
public:
    PictureScaler(int pictureW, int pictureH, int outW, int outH);
    int width() const { return area_.width(); }
    int height() const { return area_.height(); }
    // out: height() rows of width() words, `pitch` bytes apart; the top byte
    // of every word is 0.
    void scale(const uint32_t* picture, uint32_t* out, size_t pitch);

private:
    AreaScaler area_;
    std::vector<float> samples_;  // the picture's bytes in memory order, as floats
};
