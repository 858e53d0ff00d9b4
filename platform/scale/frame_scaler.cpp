/*
 * Turns a picture into planar YUV by converting each pixel to float planes at picture size, then
 * averaging luma to the frame size and both chroma planes to half of it.
 */
#include "scale/frame_scaler.h"

FrameScaler::FrameScaler(int pictureW, int pictureH, int frameW, int frameH)
    : w_(frameW),
      h_(frameH),
      luma_(pictureW, pictureH, frameW, frameH, 1),
      chroma_(pictureW, pictureH, frameW / 2, frameH / 2, 1),
      y_(size_t(pictureW) * pictureH),
      u_(y_.size()),
      v_(y_.size()) {}

void FrameScaler::scale(const uint32_t* picture, uint8_t* frame) {
    // BT.709 in limited range; the averaging is linear, so converting before
    // it is the same as after.
    constexpr float kr = 0.2126f, kg = 0.7152f, kb = 0.0722f;
    for (size_t i = 0; i < y_.size(); ++i) {
        const float r = float((picture[i] >> 16) & 0xff), g = float((picture[i] >> 8) & 0xff), b = float(picture[i] & 0xff);
        const float luma = kr * r + kg * g + kb * b;
        // White has luma 255 and gives 16 + 219 = 235; pure blue gives u = 128 + 112 = 240.
        // Staying within 0 to 255 matters because AreaScaler rounds without clamping.
        y_[i] = 16.0f + luma * (219.0f / 255.0f);
        u_[i] = 128.0f + (b - luma) * (112.0f / 255.0f / (1.0f - kb));
        v_[i] = 128.0f + (r - luma) * (112.0f / 255.0f / (1.0f - kr));
    }
    const size_t cw = size_t(w_ / 2);
    uint8_t* const u = frame + size_t(w_) * h_;
    uint8_t* const v = u + cw * (h_ / 2);
    luma_.scale(y_.data(), frame, size_t(w_));
    chroma_.scale(u_.data(), u, cw);
    // One scaler can serve both chroma planes because each scale call first forgets its cached
    // rows.
    chroma_.scale(v_.data(), v, cw);
}
