#include "frame_scaler.h"

#include <algorithm>

namespace {

template <int k>
void repeat(const float* in, int n, float* out) {
    for (int x = 0; x < n; ++x)
        for (int j = 0; j < k; ++j) out[x * k + j] = in[x];
}

AxisTaps axisTaps(int pictureLength, int outputLength) {
    // In units of 1 / (pictureLength * outputLength): output pixel j spans
    // [j * n, (j + 1) * n) and picture pixel i spans [i * F, (i + 1) * F), so
    // the overlaps are exact integers and the weights sum to one.
    const long n = pictureLength, F = outputLength;
    AxisTaps t;
    t.taps = int((n + F - 1) / F) + 1;  // an output pixel n / F long meets at most this many
    t.index.resize(size_t(F) * size_t(t.taps));
    t.weight.assign(t.index.size(), 0.0f);
    for (long j = 0; j < F; ++j) {
        const long lo = j * n, hi = (j + 1) * n;
        const long first = lo / F, last = (hi - 1) / F;
        for (long k = 0; k < t.taps; ++k) {
            const size_t at = size_t(j * t.taps + k);
            const long i = std::min(first + k, n - 1);
            t.index[at] = int(i);
            if (first + k <= last) t.weight[at] = float(double(std::min(hi, (i + 1) * F) - std::max(lo, i * F)) / double(n));
        }
    }
    return t;
}

}  // namespace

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
      wholeRows_(rows_.size()),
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
    // Across each picture row, then down: the picture has fewer rows than the frame.
    const int block = outW % pw_ == 0 ? outW / pw_ : 0;
    for (int y = 0; y < ph_; ++y) {
        const float* const in = source + size_t(y) * pw_;
        float* const row = rows_.data() + size_t(y) * outW;
        uint8_t* const whole = wholeRows_.data() + size_t(y) * outW;
        if (block == 4) {  // whole multiples: each pixel repeated; 4 and 2 are the default's
            repeat<4>(in, pw_, row);
        } else if (block == 2) {
            repeat<2>(in, pw_, row);
        } else if (block > 0) {
            for (int x = 0; x < pw_; ++x) std::fill(row + x * block, row + (x + 1) * block, in[x]);
        } else {
            for (int x = 0; x < outW; ++x) {
                float s = 0.0f;
                for (int k = 0; k < across.taps; ++k) s += across.weight[x * across.taps + k] * in[across.index[x * across.taps + k]];
                row[x] = s;
            }
        }
        // Averages of values in [16, 240] stay there: rounding needs no clamp.
        for (int x = 0; x < outW; ++x) whole[x] = uint8_t(int(row[x] + 0.5f));
    }
    for (int y = 0; y < outH; ++y) {
        uint8_t* const o = out + size_t(y) * outW;
        const float* const w = down.weight.data() + size_t(y) * down.taps;
        const int* const index = down.index.data() + size_t(y) * down.taps;
        if (w[0] == 1.0f) {  // inside one picture row, as most output rows are
            std::copy_n(wholeRows_.data() + size_t(index[0]) * outW, outW, o);
        } else if (down.taps == 2) {  // the rest of any enlargement, in one pass
            const float* const a = rows_.data() + size_t(index[0]) * outW;
            const float* const b = rows_.data() + size_t(index[1]) * outW;
            const float wa = w[0], wb = w[1];
            for (int x = 0; x < outW; ++x) o[x] = uint8_t(int(wa * a[x] + wb * b[x] + 0.5f));
        } else {
            float* const sum = sum_.data();
            std::fill(sum, sum + outW, 0.0f);
            for (int k = 0; k < down.taps; ++k) {
                const float* const row = rows_.data() + size_t(index[k]) * outW;
                for (int x = 0; x < outW; ++x) sum[x] += w[k] * row[x];
            }
            for (int x = 0; x < outW; ++x) o[x] = uint8_t(int(sum[x] + 0.5f));
        }
    }
}
