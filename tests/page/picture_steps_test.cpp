#include <gtest/gtest.h>

#include <ostream>

#include "web/picture_steps.h"

namespace {

struct StepsCase {
    int canvasW, canvasH;
    ptc::Box box;
    int multiple;
};

void PrintTo(const StepsCase& c, std::ostream* out) { *out << c.canvasW << 'x' << c.canvasH; }

class PictureSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(PictureSteps, WholeMultipleThenTheBox) {
    const ptc::PictureSteps steps = ptc::pictureSteps(GetParam().canvasW, GetParam().canvasH, 320, 200);
    EXPECT_EQ(steps.box, GetParam().box);
    EXPECT_EQ(steps.multiple, GetParam().multiple);
    // The smooth step never shrinks the nearest-pixel picture.
    if (steps.box.w > 0 && steps.multiple > 1) {
        EXPECT_LE(320 * steps.multiple, steps.box.w);
        EXPECT_LE(200 * steps.multiple, steps.box.h);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, PictureSteps,
    ::testing::Values(StepsCase{1280, 960, {0, 0, 1280, 960}, 4},      // 4:3 exactly
                      StepsCase{1920, 1080, {240, 0, 1440, 1080}, 4},  // wide: bars left and right
                      StepsCase{800, 1000, {0, 200, 800, 600}, 2},     // tall: bars above and below
                      StepsCase{639, 479, {0, 0, 639, 479}, 1},        // just short of 2
                      StepsCase{640, 480, {0, 0, 640, 480}, 2},
                      StepsCase{100, 80, {0, 2, 100, 75}, 1},          // smaller than the picture
                      StepsCase{0, 0, {0, 0, 0, 0}, 1}));

}  // namespace
