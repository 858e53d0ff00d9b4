#include "scale/picture_scaler.h"

#include <bit>

// The scaler works on a word's bytes in memory order (blue, green, red, 0).
static_assert(std::endian::native == std::endian::little);

PictureScaler::PictureScaler(int pictureW, int pictureH, int outW, int outH)
    : area_(pictureW, pictureH, outW, outH, 4), samples_(size_t(pictureW) * pictureH * 4) {}

void PictureScaler::scale(const uint32_t* picture, uint32_t* out, size_t pitch) {
    float* s = samples_.data();
    for (size_t i = 0; i < samples_.size() / 4; ++i, s += 4) {
        const uint32_t p = picture[i];
        s[0] = float(p & 0xff);
        s[1] = float((p >> 8) & 0xff);
        s[2] = float((p >> 16) & 0xff);
        s[3] = 0.0f;  // the top byte carries no colour
    }
    area_.scale(samples_.data(), reinterpret_cast<uint8_t*>(out), pitch);
}
