/*
 * Checks the arithmetic that places a 4:3 picture in an output of any shape, and the size of the
 * window on a given desktop. The same output sizes serve two tests: one compares the box with
 * known numbers, the other paints box and bars into a counter per pixel to show that they neither
 * overlap nor leave gaps. No window is opened.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ptc/picture_fit.h"

namespace {

struct FitCase {
    int outputW, outputH;
    ptc::Box expected;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.outputW << "x" << c.outputH; }

class FitPicture : public ::testing::TestWithParam<FitCase> {};

// Rounding and centring are pinned to exact numbers here; the next test then uses the expected
// box, so it judges the bars apart from fitPicture.
TEST_P(FitPicture, CentresTheLargest4By3Box) {
    const FitCase& c = GetParam();
    EXPECT_EQ(ptc::fitPicture(c.outputW, c.outputH), c.expected);
}

// The bars and the box paint every pixel of the output exactly once.
TEST_P(FitPicture, BarsAndBoxCoverTheOutputOnce) {
    const FitCase& c = GetParam();
    ptc::Box bars[4];
    const int n = ptc::barsAround(c.outputW, c.outputH, c.expected, bars);
    std::vector<int> painted(size_t(c.outputW) * c.outputH, 0);
    // ASSERT inside the lambda leaves the lambda alone, not the test. A box without area is thus
    // reported and not painted, and the loops below go on.
    auto paint = [&](const ptc::Box& b) {
        ASSERT_GT(b.w, 0);
        ASSERT_GT(b.h, 0);
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) ++painted[size_t(y) * c.outputW + x];
    };
    for (int i = 0; i < n; ++i) paint(bars[i]);
    // The output of width 0 has an empty box, which paint would report as a failure.
    if (c.expected.w > 0) paint(c.expected);
    // The division by outputW is reached just for outputs that have pixels; with width 0 the
    // vector is empty and the loop does not run.
    for (size_t i = 0; i < painted.size(); ++i) ASSERT_EQ(painted[i], 1) << "pixel " << i % c.outputW << "," << i / c.outputW;
}

// At 1280x800 the width is 800 * 4 / 3 = 1066.7, rounded to 1067. That leaves 213 columns: 106 go
// left and 107 right. At 321x240 half of the spare column rounds to 0, so the box starts at 0 and
// the column is left over on the right.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FitPicture,
    ::testing::Values(FitCase{960, 720, {0, 0, 960, 720}},        // exactly 4:3
                      FitCase{1280, 800, {106, 0, 1067, 800}},    // wide: bars left and right
                      FitCase{1920, 1080, {240, 0, 1440, 1080}},
                      FitCase{800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
                      FitCase{321, 240, {0, 0, 320, 240}},        // one column to spare: no bar fits
                      FitCase{1, 1, {0, 0, 1, 1}},
                      FitCase{0, 600, {0, 0, 0, 0}}));

struct SizeCase {
    int desktopW, desktopH;
    int w, h;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << "desktop " << c.desktopW << "x" << c.desktopH; }

class WindowedSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowedSize, IsAWholeMultipleOf320By240WithinFourFifths) {
    const SizeCase& c = GetParam();
    const ptc::Box box = ptc::windowedSize(c.desktopW, c.desktopH);
    EXPECT_EQ(box.w, c.w);
    EXPECT_EQ(box.h, c.h);
}

// 1920x1080 allows 1536x864, and 3 * 240 = 720 fits where 4 * 240 = 960 does not, so the window is
// 960x720. A desktop of 200x100 has no room for even one multiple and still gets 320x240, the
// smallest size.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowedSize,
                         ::testing::Values(SizeCase{1920, 1080, 960, 720}, SizeCase{2560, 1440, 1280, 960},
                                           SizeCase{1280, 800, 640, 480}, SizeCase{3840, 2160, 2240, 1680},
                                           SizeCase{640, 480, 320, 240}, SizeCase{200, 100, 320, 240}));

}  // namespace
