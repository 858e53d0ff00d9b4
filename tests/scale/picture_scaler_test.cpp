// The shared scaler into 32-bit pixels, as the console shows them: blocks at
// whole multiples, each row and column its share at other sizes, and the
// same picture as the video's luma.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "line_pattern.h"
#include "scale/frame_scaler.h"
#include "scale/picture_scaler.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

std::vector<uint32_t> scaled(const std::vector<uint32_t>& picture, int w, int h) {
    PictureScaler scaler(kPictureW, kPictureH, w, h);
    std::vector<uint32_t> out(size_t(w) * h);
    scaler.scale(picture.data(), out.data(), size_t(w) * 4);
    return out;
}

std::vector<uint32_t> noise() { return lines::noise(7); }

TEST(PictureScaler, WholeMultiplesGiveEveryPixelAnEqualBlock) {
    const std::vector<uint32_t> picture = noise();
    for (const auto& [w, h] : {std::pair{320, 200}, std::pair{640, 400}, std::pair{960, 600}, std::pair{1280, 800}}) {
        const std::vector<uint32_t> out = scaled(picture, w, h);
        const int bx = w / kPictureW, by = h / kPictureH;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out[size_t(y) * w + x], picture[size_t(y / by) * kPictureW + x / bx] & 0xffffff)
                    << w << "x" << h << " at " << x << "," << y;
    }
}

struct ShareCase {
    int w, h;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.w << "x" << c.h; }

class PictureToUnevenSize : public ::testing::TestWithParam<ShareCase> {};

TEST_P(PictureToUnevenSize, GivesEveryRowAndColumnItsShare) {
    const ShareCase& c = GetParam();
    for (const bool columns : {true, false}) {
        const double share = columns ? double(c.w) / kPictureW : double(c.h) / kPictureH;
        for (int first = 0; first < lines::kSpacing; ++first) {
            const std::vector<uint32_t> out = scaled(lines::pattern(columns, first), c.w, c.h);
            const std::vector<double> widths = lines::widths(out.data(), c.w, {0, 0, c.w, c.h}, columns, first);
            for (size_t k = 0; k < widths.size(); ++k)
                EXPECT_NEAR(widths[k], share, 0.03) << (columns ? "column " : "row ") << first + lines::kSpacing * int(k);
        }
    }
}

// Full screen at 1920 x 1080 and 1280 x 800, the first window, odd sizes,
// and windows smaller than the picture.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureToUnevenSize,
                         ::testing::Values(ShareCase{1440, 1080}, ShareCase{1067, 800}, ShareCase{640, 480},
                                           ShareCase{333, 250}, ShareCase{160, 100}, ShareCase{213, 160}));

// Rows land `pitch` bytes apart and nothing is written between them.
TEST(PictureScaler, KeepsToThePitch) {
    const int w = 500, h = 375, pitchWords = 512;
    const std::vector<uint32_t> tight = scaled(noise(), w, h);
    std::vector<uint32_t> wide(size_t(pitchWords) * h, 0xdeadbeef);
    PictureScaler scaler(kPictureW, kPictureH, w, h);
    scaler.scale(noise().data(), wide.data(), size_t(pitchWords) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) ASSERT_EQ(wide[size_t(y) * pitchWords + x], tight[size_t(y) * w + x]) << x << "," << y;
        for (int x = w; x < pitchWords; ++x) ASSERT_EQ(wide[size_t(y) * pitchWords + x], 0xdeadbeefu) << x << "," << y;
    }
}

// The screen and the video share one scaler: the video's luma is the luma
// of the screen's pixels, but for rounding.
TEST(PictureScaler, IsTheVideosPictureInRgb) {
    const std::vector<uint32_t> picture = noise();
    for (const auto& [w, h] : {std::pair{1440, 1080}, std::pair{1000, 750}}) {
        const std::vector<uint32_t> out = scaled(picture, w, h);
        FrameScaler video(kPictureW, kPictureH, w, h);
        std::vector<uint8_t> frame(video.frameBytes());
        video.scale(picture.data(), frame.data());
        for (size_t i = 0; i < out.size(); ++i) {
            const double luma = 0.2126 * ((out[i] >> 16) & 0xff) + 0.7152 * ((out[i] >> 8) & 0xff) + 0.0722 * (out[i] & 0xff);
            ASSERT_LE(std::abs(16 + luma * 219 / 255 - frame[i]), 1.0) << w << "x" << h << " pixel " << i;
        }
    }
}

}  // namespace
