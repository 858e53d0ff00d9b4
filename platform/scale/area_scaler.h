#pragma once
// Every output pixel averages the picture area it covers: at whole multiples
// each picture pixel becomes an equal block (nearest-neighbour), and at other
// sizes every row and column still gets its share, with one soft pixel where
// a block edge falls inside an output pixel. Samples are floats, `channels`
// to a pixel side by side; the output is their rounded bytes in the same order.
#include <cstddef>
#include <cstdint>
#include <vector>

// The picture pixels output pixel j covers along one axis: taps j * taps to
// j * taps + taps - 1, each a picture pixel and its weight (unused taps weigh
// 0 and name a pixel inside the picture).
struct AxisTaps {
    int taps = 0;
    std::vector<int> index;
    std::vector<float> weight;
};

AxisTaps axisTaps(int pictureLength, int outputLength);

class AreaScaler {
public:
    // channels: 1 (one plane) or 4 (the bytes of a 32-bit pixel).
    AreaScaler(int pictureW, int pictureH, int outW, int outH, int channels);
    int width() const { return w_; }
    int height() const { return h_; }
    // picture: pictureW * pictureH * channels samples in [0, 255], row after
    // row; out: outH rows of outW * channels bytes, `pitch` bytes apart.
    void scale(const float* picture, uint8_t* out, size_t pitch);

private:
    const float* spread(const float* picture, int row);
    const uint8_t* rounded(const float* picture, int row);

    int pw_, ph_, w_, h_, c_;
    AxisTaps across_, down_;
    // Picture rows spread across the output width, in a ring as deep as the
    // taps down, so output rows are made in one pass over the picture rows.
    std::vector<float> ring_;
    std::vector<int> ringRow_;
    std::vector<uint8_t> whole_;  // the last spread row, rounded
    int wholeRow_ = -1;
    std::vector<float> sum_;  // one output row being summed
};
