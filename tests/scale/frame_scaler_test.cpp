// The capture's scaler into yuv420p: blocks at whole multiples, each row and
// column its share at other sizes, and BT.709 colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "scale/frame_scaler.h"
#include "line_pattern.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

std::vector<uint8_t> scaled(const std::vector<uint32_t>& picture, int w, int h) {
    FrameScaler scaler(kPictureW, kPictureH, w, h);
    std::vector<uint8_t> frame(scaler.frameBytes());
    scaler.scale(picture.data(), frame.data());
    return frame;
}

TEST(FrameScaler, GivesTheStandardColoursOfBt709InLimitedRange) {
    const struct {
        uint32_t rgb;
        int y, u, v;
    } kCases[] = {{0x000000, 16, 128, 128}, {0xffffff, 235, 128, 128}, {0xff0000, 63, 102, 240},
                  {0x00ff00, 173, 42, 26},  {0x0000ff, 32, 240, 118},  {0x808080, 126, 128, 128}};
    for (const auto& c : kCases) {
        const std::vector<uint8_t> frame = scaled(std::vector<uint32_t>(kPictureW * kPictureH, c.rgb), 640, 400);
        const size_t luma = 640 * 400, chroma = 320 * 200;
        EXPECT_EQ(frame[1000], c.y) << std::hex << c.rgb;
        EXPECT_EQ(frame[luma + 1000], c.u) << std::hex << c.rgb;
        EXPECT_EQ(frame[luma + chroma + 1000], c.v) << std::hex << c.rgb;
    }
}

// At whole multiples every picture pixel is an equal block of luma, and of
// chroma where the multiple is even.
TEST(FrameScaler, WholeMultiplesGiveEveryPixelAnEqualBlock) {
    std::vector<uint32_t> picture(kPictureW * kPictureH);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) picture[y * kPictureW + x] = uint32_t(x * 7 + y * 13) * 0x010305u & 0xffffff;
    const std::vector<uint8_t> picked = scaled(picture, kPictureW, kPictureH);
    for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{1600, 1200}}) {
        const std::vector<uint8_t> frame = scaled(picture, w, h);
        const int bx = w / kPictureW, by = h / kPictureH;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(frame[size_t(y) * w + x], picked[size_t(y / by) * kPictureW + x / bx]) << w << "x" << h << " at " << x << "," << y;
        if (bx % 2 || by % 2) continue;
        // At 640 x 400 the chroma planes hold one sample per picture pixel.
        const std::vector<uint8_t> doubled = scaled(picture, 2 * kPictureW, 2 * kPictureH);
        const size_t pictureChroma = size_t(kPictureW) * kPictureH;
        const uint8_t* const u = frame.data() + size_t(w) * h;
        const uint8_t* const v = u + size_t(w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                const size_t at = 4 * pictureChroma + size_t(2 * y / by) * kPictureW + 2 * x / bx;
                ASSERT_EQ(u[size_t(y) * (w / 2) + x], doubled[at]) << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(v[size_t(y) * (w / 2) + x], doubled[at + pictureChroma]) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

struct ShareCase {
    int w, h;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.w << "x" << c.h; }

class ScaledToUnevenSize : public ::testing::TestWithParam<ShareCase> {};

// Nearest-neighbour alone gives every other line of 1440 x 1080 four pixels
// and the rest five; here each gets its 4.5.
TEST_P(ScaledToUnevenSize, GivesEveryRowAndColumnItsShare) {
    const ShareCase& c = GetParam();
    for (const bool columns : {true, false}) {
        const double share = columns ? double(c.w) / kPictureW : double(c.h) / kPictureH;
        for (int first = 0; first < lines::kSpacing; ++first) {
            const std::vector<uint8_t> frame = scaled(lines::pattern(columns, first), c.w, c.h);
            // Luma back to 0..255 in the green channel, where the widths are read.
            std::vector<uint32_t> pixels(size_t(c.w) * c.h);
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(std::lround((frame[i] - 16) * 255.0 / 219.0)) << 8;
            const std::vector<double> widths = lines::widths(pixels.data(), c.w, {0, 0, c.w, c.h}, columns, first);
            for (size_t k = 0; k < widths.size(); ++k)
                EXPECT_NEAR(widths[k], share, 0.03) << (columns ? "column " : "row ") << first + lines::kSpacing * int(k);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledToUnevenSize,
                         ::testing::Values(ShareCase{1440, 1080}, ShareCase{1280, 960}, ShareCase{1066, 800},
                                           ShareCase{1000, 750}, ShareCase{160, 100}));

}  // namespace
