#include "frame_scaler.h"

#include <algorithm>

AxisTaps axisTaps(int pictureLength, int outputLength) {
    // In units of 1 / (pictureLength * outputLength): output pixel j spans
    // [j * n, (j + 1) * n) and picture pixel i spans [i * F, (i + 1) * F), so
    // the overlaps are exact integers and the weights sum to one.
    const long n = pictureLength, F = outputLength;
    AxisTaps t;
    t.stride = int((n + F - 1) / F) + 1;
    t.first.resize(size_t(F));
    t.count.resize(size_t(F));
    t.weight.assign(size_t(F) * size_t(t.stride), 0.0f);
    for (long j = 0; j < F; ++j) {
        const long lo = j * n, hi = (j + 1) * n;
        const long first = lo / F, last = (hi - 1) / F;
        t.first[size_t(j)] = int(first);
        t.count[size_t(j)] = int(last - first + 1);
        for (long i = first; i <= last; ++i) {
            const long overlap = std::min(hi, (i + 1) * F) - std::max(lo, i * F);
            t.weight[size_t(j * t.stride + (i - first))] = float(double(overlap) / double(n));
        }
    }
    return t;
}

FrameScaler::FrameScaler(int pictureW, int pictureH, int frameW, int frameH)
    : pw_(pictureW),
      ph_(pictureH),
      w_(frameW),
      h_(frameH),
      lumaAcross_(axisTaps(pictureW, frameW)),
      lumaDown_(axisTaps(pictureH, frameH)),
      chromaAcross_(axisTaps(pictureW, frameW / 2)),
      chromaDown_(axisTaps(pictureH, frameH / 2)),
      y_(size_t(pictureW) * pictureH),
      u_(y_.size()),
      v_(y_.size()),
      rows_(size_t(pictureH) * frameW),
      sum_(size_t(frameW)) {}

void FrameScaler::scale(const uint32_t* picture, uint8_t* frame) {
    // BT.709 in limited range; the averaging is linear, so converting before
    // it is the same as after.
    constexpr float kr = 0.2126f, kg = 0.7152f, kb = 0.0722f;
    for (size_t i = 0; i < y_.size(); ++i) {
        const float r = float((picture[i] >> 16) & 0xff), g = float((picture[i] >> 8) & 0xff), b = float(picture[i] & 0xff);
        const float luma = kr * r + kg * g + kb * b;
        y_[i] = 16.0f + luma * (219.0f / 255.0f);
        u_[i] = 128.0f + (b - luma) * (112.0f / 255.0f / (1.0f - kb));
        v_[i] = 128.0f + (r - luma) * (112.0f / 255.0f / (1.0f - kr));
    }
    uint8_t* const u = frame + size_t(w_) * h_;
    uint8_t* const v = u + size_t(w_ / 2) * (h_ / 2);
    plane(y_.data(), w_, h_, lumaAcross_, lumaDown_, frame);
    plane(u_.data(), w_ / 2, h_ / 2, chromaAcross_, chromaDown_, u);
    plane(v_.data(), w_ / 2, h_ / 2, chromaAcross_, chromaDown_, v);
}

void FrameScaler::plane(const float* source, int outW, int outH, const AxisTaps& across, const AxisTaps& down, uint8_t* out) {
    for (int y = 0; y < ph_; ++y) {
        const float* const in = source + size_t(y) * pw_;
        float* const row = rows_.data() + size_t(y) * outW;
        for (int x = 0; x < outW; ++x) {
            const float* const w = across.weight.data() + size_t(x) * across.stride;
            const float* const p = in + across.first[size_t(x)];
            float sum = 0.0f;
            for (int k = 0; k < across.count[size_t(x)]; ++k) sum += w[k] * p[k];
            row[x] = sum;
        }
    }
    float* const sum = sum_.data();
    for (int y = 0; y < outH; ++y) {
        const float* const w = down.weight.data() + size_t(y) * down.stride;
        const float* const first = rows_.data() + size_t(down.first[size_t(y)]) * outW;
        std::fill(sum, sum + outW, 0.0f);
        for (int k = 0; k < down.count[size_t(y)]; ++k) {
            const float* const row = first + size_t(k) * outW;
            for (int x = 0; x < outW; ++x) sum[x] += w[k] * row[x];
        }
        uint8_t* const o = out + size_t(y) * outW;
        // Averages of values in [16, 240] stay there: rounding needs no clamp.
        for (int x = 0; x < outW; ++x) o[x] = uint8_t(sum[x] + 0.5f);
    }
}
