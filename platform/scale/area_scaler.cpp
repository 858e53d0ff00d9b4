#include "scale/area_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// One picture row of n pixels, each repeated k times (C samples a pixel).
template <int C, int k>
void repeat(const float* in, int n, float* out) {
    for (int x = 0; x < n; ++x)
        for (int j = 0; j < k; ++j)
            for (int c = 0; c < C; ++c) out[(x * k + j) * C + c] = in[x * C + c];
}

template <int C>
void spreadRow(const float* in, int pw, int outW, const AxisTaps& across, float* row) {
    const int block = outW % pw == 0 ? outW / pw : 0;
    if (block == 4) {  // whole multiples: each pixel repeated; 4 and 2 are the capture's default
        repeat<C, 4>(in, pw, row);
    } else if (block == 2) {
        repeat<C, 2>(in, pw, row);
    } else if (block > 0) {
        for (int x = 0; x < pw; ++x)
            for (int j = 0; j < block; ++j)
                for (int c = 0; c < C; ++c) row[(x * block + j) * C + c] = in[x * C + c];
    } else if (across.taps == 2) {  // any enlargement: the same sums as below, unrolled
        for (int x = 0; x < outW; ++x) {
            const float w0 = across.weight[2 * x], w1 = across.weight[2 * x + 1];
            const float* const p0 = in + size_t(across.index[2 * x]) * C;
            const float* const p1 = in + size_t(across.index[2 * x + 1]) * C;
            for (int c = 0; c < C; ++c) row[x * C + c] = w0 * p0[c] + w1 * p1[c];
        }
    } else {
        const int taps = across.taps;
        for (int x = 0; x < outW; ++x) {
            float s[C] = {};
            for (int k = 0; k < taps; ++k) {
                const float w = across.weight[x * taps + k];
                const float* const p = in + size_t(across.index[x * taps + k]) * C;
                for (int c = 0; c < C; ++c) s[c] += w * p[c];
            }
            for (int c = 0; c < C; ++c) row[x * C + c] = s[c];
        }
    }
}

}  // namespace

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

AreaScaler::AreaScaler(int pictureW, int pictureH, int outW, int outH, int channels)
    : pw_(pictureW),
      ph_(pictureH),
      w_(outW),
      h_(outH),
      c_(channels),
      across_(axisTaps(pictureW, outW)),
      down_(axisTaps(pictureH, outH)),
      ring_(size_t(down_.taps) * outW * channels),
      ringRow_(size_t(down_.taps), -1),
      whole_(size_t(outW) * channels),
      sum_(size_t(outW) * channels) {}

const float* AreaScaler::spread(const float* picture, int row) {
    const size_t slot = size_t(row % down_.taps), length = size_t(w_) * c_;
    float* const out = ring_.data() + slot * length;
    if (ringRow_[slot] == row) return out;
    const float* const in = picture + size_t(row) * pw_ * c_;
    if (c_ == 4) {
        spreadRow<4>(in, pw_, w_, across_, out);
    } else {
        spreadRow<1>(in, pw_, w_, across_, out);
    }
    ringRow_[slot] = row;
    return out;
}

const uint8_t* AreaScaler::rounded(const float* picture, int row) {
    if (wholeRow_ == row) return whole_.data();
    const float* const in = spread(picture, row);
    // Averages of values in [0, 255] stay there: rounding needs no clamp.
    // Through plain pointers: a byte store could alias the vector's own.
    uint8_t* const out = whole_.data();
    const size_t n = whole_.size();
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(int(in[i] + 0.5f));
    wholeRow_ = row;
    return whole_.data();
}

void AreaScaler::scale(const float* picture, uint8_t* out, size_t pitch) {
    std::fill(ringRow_.begin(), ringRow_.end(), -1);  // a new picture
    wholeRow_ = -1;
    const size_t length = size_t(w_) * c_;
    const int taps = down_.taps;
    // Down the output: the picture rows each output row needs only move on.
    for (int y = 0; y < h_; ++y) {
        uint8_t* const o = out + size_t(y) * pitch;
        const float* const w = down_.weight.data() + size_t(y) * taps;
        const int* const index = down_.index.data() + size_t(y) * taps;
        if (w[0] == 1.0f) {  // inside one picture row, as most output rows are
            std::memcpy(o, rounded(picture, index[0]), length);
        } else if (taps == 2) {  // the rest of any enlargement, in one pass
            const float* const a = spread(picture, index[0]);
            const float* const b = spread(picture, index[1]);
            const float wa = w[0], wb = w[1];
            for (size_t x = 0; x < length; ++x) o[x] = uint8_t(int(wa * a[x] + wb * b[x] + 0.5f));
        } else {
            float* const sum = sum_.data();
            std::fill(sum, sum + length, 0.0f);
            for (int k = 0; k < taps; ++k) {
                const float* const row = spread(picture, index[k]);
                for (size_t x = 0; x < length; ++x) sum[x] += w[k] * row[x];
            }
            for (size_t x = 0; x < length; ++x) o[x] = uint8_t(int(sum[x] + 0.5f));
        }
    }
}
