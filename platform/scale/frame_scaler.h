#pragma once
// The picture (0x00RRGGBB words) as one yuv420p frame of the video's size,
// ready for the encoder, scaled as area_scaler.h says: the same averaging as
// the screen's, done on luma and chroma. Colours are BT.709, limited range,
// as the video is tagged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scale/area_scaler.h"

class FrameScaler {
public:
    FrameScaler(int pictureW, int pictureH, int frameW, int frameH);
    // Y plane, then U and V at half size in each direction.
    size_t frameBytes() const { return size_t(w_) * h_ + 2 * size_t(w_ / 2) * (h_ / 2); }
    void scale(const uint32_t* picture, uint8_t* frame);

private:
    int w_, h_;
    AreaScaler luma_, chroma_;
    std::vector<float> y_, u_, v_;  // the picture's planes at its own size
};
