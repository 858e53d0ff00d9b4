#pragma once
// One-pixel lines for checking how a scaler spreads a 320 x 200 picture: every
// fourth column (or row) white on black, from a given first line, and the
// width each line takes in the scaled picture, in output pixels (a line that
// is half as bright over two pixels takes one). Also noise, for comparing
// scaled pictures pixel for pixel.
#include <cmath>
#include <cstdint>
#include <vector>

namespace lines {

constexpr int kPictureW = 320, kPictureH = 200, kSpacing = 4;

struct Area {
    int x, y, w, h;
};

inline std::vector<uint32_t> pattern(bool columns, int first) {
    std::vector<uint32_t> pixels(kPictureW * kPictureH, 0);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            if (((columns ? x : y) - first) % kSpacing == 0) pixels[y * kPictureW + x] = 0x00ffffff;
        }
    }
    return pixels;
}

// Every pixel different, with noise in the top byte too, which carries no colour.
inline std::vector<uint32_t> noise(uint32_t seed) {
    std::vector<uint32_t> pixels(kPictureW * kPictureH);
    for (uint32_t& p : pixels) p = seed = seed * 1664525u + 1013904223u;
    return pixels;
}

// Reads the green channel of 0x00RRGGBB pixels across the middle of the box
// and gives each line the output pixels whose centres fall within half the
// spacing of it, so the lines share the output with nothing left over.
inline std::vector<double> widths(const uint32_t* pixels, int pitch, Area box, bool columns, int first) {
    const int length = columns ? box.w : box.h;
    const int count = columns ? kPictureW : kPictureH;
    std::vector<double> out;
    for (int line = first; line < count; line += kSpacing) out.push_back(0);
    for (int i = 0; i < length; ++i) {
        const int x = columns ? box.x + i : box.x + box.w / 2;
        const int y = columns ? box.y + box.h / 2 : box.y + i;
        const double source = (i + 0.5) * count / length;  // where the output pixel's centre falls
        // Line k covers [first + 4k, first + 4k + 1); its share is centred there.
        const int nearest = static_cast<int>(std::floor((source - first + (kSpacing - 1) / 2.0) / kSpacing));
        if (nearest < 0 || nearest >= static_cast<int>(out.size())) continue;
        out[nearest] += ((pixels[y * pitch + x] >> 8) & 0xff) / 255.0;
    }
    return out;
}

}  // namespace lines
