// The capture's filter chain run through the real ffmpeg on one-pixel lines,
// read back as raw RGB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "line_pattern.h"
#include "scale_filter.h"
#include "video_pipe.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

// The picture as the capture sends it (0x00RRGGBB words as bgr0), scaled by
// ffmpeg with the chain, back as 0x00RRGGBB words; empty if ffmpeg failed.
std::vector<uint32_t> throughFfmpeg(const std::vector<uint32_t>& picture, const std::string& chain, int w, int h) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    // An empty result fails the callers' size check, so a machine without ffmpeg fails these tests
    // rather than skipping them.
    if (ffmpeg.empty()) return {};
    // One file per process: ctest runs these cases side by side.
    const std::string input = ::testing::TempDir() + "scale_filter_input." + std::to_string(getpid()) + ".raw";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ffmpeg opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size() * 4));
    const std::string command = "'" + ffmpeg + "' -hide_banner -loglevel error -nostdin -f rawvideo -pix_fmt bgr0 -s " +
                                std::to_string(kPictureW) + "x" + std::to_string(kPictureH) + " -i '" + input +
                                "' -vf '" + chain + "' -f rawvideo -pix_fmt rgb24 pipe:1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return {};
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    const size_t got = fread(rgb.data(), 1, rgb.size(), out);
    // pclose waits for ffmpeg to exit, so the input file can be removed afterwards. A nonzero exit
    // status or a short frame both count as failure.
    const bool clean = pclose(out) == 0;
    std::remove(input.c_str());
    if (!clean || got != rgb.size()) return {};
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // rgb24 stores the bytes as red, green, blue, which are packed here into the word layout
        // that lines::widths reads.
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return pixels;
}

// The first step rounds each side up to a whole multiple: 1440 / 320 = 4.5 becomes 5, giving 1600,
// and 1080 / 200 = 5.4 becomes 6, giving 1200. Below the picture's own size the multiple stays at
// 1, so 160 x 100 starts from 320 x 200.
TEST(ScaleFilter, TakesOneNearestStepToAWholeMultipleAndTwoStepsOtherwise) {
    EXPECT_EQ(scaleFilter(320, 200, 1600, 1200), "scale=1600:1200:flags=neighbor");
    EXPECT_EQ(scaleFilter(320, 200, 1440, 1080),
              "scale=1600:1200:flags=neighbor,scale=1440:1080:flags=bilinear");
    EXPECT_EQ(scaleFilter(320, 200, 1280, 960), "scale=1280:1000:flags=neighbor,scale=1280:960:flags=bilinear");
    EXPECT_EQ(scaleFilter(320, 200, 160, 100), "scale=320:200:flags=neighbor,scale=160:100:flags=bilinear");
}

TEST(ScaleFilter, WholeMultipleGivesEveryPixelAnEqualBlockInFfmpeg) {
    std::vector<uint32_t> picture(kPictureW * kPictureH);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            // x runs to 319 and needs nine bits: the low eight go into red and the ninth into the
            // lowest bit of blue. Column 300 has red 44 and blue 0x81, column 44 red 44 and blue
            // 0x80, so every pixel differs.
            picture[y * kPictureW + x] = uint32_t(x & 0xff) << 16 | uint32_t(y) << 8 | uint32_t(x >> 8) | 0x80;
        }
    }
    const int w = 1600, h = 1200;
    const std::vector<uint32_t> pixels = throughFfmpeg(picture, scaleFilter(kPictureW, kPictureH, w, h), w, h);
    ASSERT_EQ(pixels.size(), size_t(w) * h) << "ffmpeg did not give a whole frame";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Blocks are 1600 / 320 = 5 wide and 1200 / 200 = 6 high. Exact equality also rules
            // out any blending at their edges.
            ASSERT_EQ(pixels[size_t(y) * w + x], picture[y / 6 * kPictureW + x / 5]) << "at " << x << "," << y;
        }
    }
}

struct ShareCase {
    int w, h;
};

// GoogleTest finds this by its name and uses it to print the size when a case fails.
void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.w << "x" << c.h; }

class FfmpegUnevenSize : public ::testing::TestWithParam<ShareCase> {};

// ffmpeg's nearest alone gives every other line of 1440 x 1080 four pixels
// and the rest five; the chain gives each its 4.5 to within a quarter pixel.
TEST_P(FfmpegUnevenSize, GivesEveryRowAndColumnItsShare) {
    const ShareCase& c = GetParam();
    const std::string chain = scaleFilter(kPictureW, kPictureH, c.w, c.h);
    for (const bool columns : {true, false}) {
        const double share = columns ? double(c.w) / kPictureW : double(c.h) / kPictureH;
        for (int first = 0; first < lines::kSpacing; ++first) {
            // Each size takes eight ffmpeg runs, four starting lines for columns and four for
            // rows.
            const std::vector<uint32_t> pixels = throughFfmpeg(lines::pattern(columns, first), chain, c.w, c.h);
            ASSERT_EQ(pixels.size(), size_t(c.w) * c.h) << "ffmpeg did not give a whole frame for " << chain;
            const std::vector<double> widths =
                lines::widths(pixels.data(), c.w, {0, 0, c.w, c.h}, columns, first);
            for (size_t k = 0; k < widths.size(); ++k) {
                // For 1440 wide this accepts 4.44 to 4.56, so a line of 4 or 5 whole pixels fails.
                EXPECT_NEAR(widths[k], share, 0.06)
                    << (columns ? "column " : "row ") << first + lines::kSpacing * int(k);
            }
        }
    }
}

// 1440 x 1080 is uneven both ways, while 1280 x 960 is exactly 4 across and 4.8 down, so there the
// second step changes the height alone.
INSTANTIATE_TEST_SUITE_P(Sizes, FfmpegUnevenSize, ::testing::Values(ShareCase{1440, 1080}, ShareCase{1280, 960}));

}  // namespace
