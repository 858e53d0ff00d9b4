#pragma once
// The picture (0x00RRGGBB words) as one yuv420p frame of the video's size,
// ready for the encoder. Every output pixel averages the picture area it
// covers: at whole multiples each picture pixel becomes an
// equal block (nearest-neighbour), and at other sizes every row and column
// still gets its share, with one soft pixel where a block edge falls inside
// an output pixel. Colours are BT.709, limited range, as the video is tagged.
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

class FrameScaler {
public:
    FrameScaler(int pictureW, int pictureH, int frameW, int frameH);
    // Y plane, then U and V at half size in each direction.
    size_t frameBytes() const { return size_t(w_) * h_ + 2 * size_t(w_ / 2) * (h_ / 2); }
    void scale(const uint32_t* picture, uint8_t* frame);

private:
    void plane(const float* source, int outW, int outH, const AxisTaps& across, const AxisTaps& down, uint8_t* out);

    int pw_, ph_, w_, h_;
    AxisTaps lumaAcross_, lumaDown_, chromaAcross_, chromaDown_;
    std::vector<float> y_, u_, v_;  // the picture's planes at its own size
    std::vector<float> rows_;       // picture rows spread across the output width
    std::vector<uint8_t> wholeRows_;  // the same, rounded: output rows inside one picture row
    std::vector<float> sum_;        // one output row being summed
};
