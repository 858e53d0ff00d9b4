// The two-step scaler on SDL's software renderer, drawing into a plain
// surface: whole multiples give equal blocks, other sizes give every picture
// row and column its share of the output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "line_pattern.h"
#include "ptc/sharp_scale.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

// A software renderer over a surface of the output's size, black at start.
class Output {
public:
    Output(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kPictureW,
                                     kPictureH);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    }
    ~Output() {
        ptc::releaseSharp(scaler_);
        SDL_DestroyTexture(picture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    bool ready() const { return surface_ != nullptr && renderer_ != nullptr && picture_ != nullptr; }

    // Draws the picture into the box and gives the surface's pixels.
    const uint32_t* draw(const std::vector<uint32_t>& picture, SDL_Rect box) {
        EXPECT_EQ(SDL_UpdateTexture(picture_, nullptr, picture.data(), kPictureW * 4), 0) << SDL_GetError();
        EXPECT_EQ(SDL_RenderClear(renderer_), 0) << SDL_GetError();
        EXPECT_EQ(ptc::drawSharp(renderer_, scaler_, picture_, box), 0) << SDL_GetError();
        SDL_RenderPresent(renderer_);
        return static_cast<const uint32_t*>(surface_->pixels);
    }
    int pitch() const { return surface_->pitch / 4; }
    const ptc::SharpScaler& scaler() const { return scaler_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    ptc::SharpScaler scaler_;
};

// Every pixel its own colour, so a block holding a neighbour's colour shows.
std::vector<uint32_t> distinctPixels() {
    std::vector<uint32_t> pixels(kPictureW * kPictureH);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) pixels[y * kPictureW + x] = uint32_t(x & 0xff) << 16 | uint32_t(y) << 8 | uint32_t(x >> 8) | 0x80;
    }
    return pixels;
}

TEST(SharpSize, IsTheSmallestWholeMultipleAtOrAboveEachSide) {
    EXPECT_EQ(ptc::sharpSize(320, 200, 1440, 1080), (ptc::SharpSize{1600, 1200}));
    EXPECT_EQ(ptc::sharpSize(320, 200, 1280, 960), (ptc::SharpSize{1280, 1000}));
    EXPECT_EQ(ptc::sharpSize(320, 200, 1600, 1200), (ptc::SharpSize{1600, 1200}));
    EXPECT_EQ(ptc::sharpSize(320, 200, 1, 1), (ptc::SharpSize{320, 200}));
    EXPECT_EQ(ptc::sharpSize(320, 200, 321, 201), (ptc::SharpSize{640, 400}));
    EXPECT_EQ(ptc::sharpSize(320, 200, 0, 600), (ptc::SharpSize{0, 0}));
}

struct BlockCase {
    int outputW, outputH;
    SDL_Rect box;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.box.w << "x" << c.box.h << " at " << c.box.x << "," << c.box.y; }

class WholeMultiple : public ::testing::TestWithParam<BlockCase> {};

// Each picture pixel fills exactly its block and the bars stay black: the
// nearest step alone, with no blur and no shift.
TEST_P(WholeMultiple, GivesEveryPixelAnEqualBlock) {
    const BlockCase& c = GetParam();
    Output output(c.outputW, c.outputH);
    ASSERT_TRUE(output.ready()) << SDL_GetError();
    const std::vector<uint32_t> picture = distinctPixels();
    const uint32_t* pixels = output.draw(picture, c.box);
    const int bx = c.box.w / kPictureW, by = c.box.h / kPictureH;
    for (int y = 0; y < c.outputH; ++y) {
        for (int x = 0; x < c.outputW; ++x) {
            const bool inside = x >= c.box.x && x < c.box.x + c.box.w && y >= c.box.y && y < c.box.y + c.box.h;
            const uint32_t expected = inside ? picture[(y - c.box.y) / by * kPictureW + (x - c.box.x) / bx] : 0;
            ASSERT_EQ(pixels[y * output.pitch() + x] & 0xffffff, expected) << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(output.scaler().sharp, nullptr) << "a whole multiple needs no intermediate picture";
}

INSTANTIATE_TEST_SUITE_P(Boxes, WholeMultiple,
                         ::testing::Values(BlockCase{1600, 1200, {0, 0, 1600, 1200}},
                                           BlockCase{1920, 1200, {160, 0, 1600, 1200}},  // 5 x 6 between bars
                                           BlockCase{700, 500, {30, 50, 640, 400}},
                                           BlockCase{320, 200, {0, 0, 320, 200}}));

struct ShareCase {
    int w, h;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.w << "x" << c.h; }

class UnevenSize : public ::testing::TestWithParam<ShareCase> {};

// Nearest sampling alone at 4.5 gives one-pixel lines 4 or 5 pixels wide, at
// 4.8 gives 4 or 5 rows; the two steps give every line its share to within a
// quarter of an output pixel. Every fourth line is measured per pass, four
// passes cover them all.
TEST_P(UnevenSize, GivesEveryRowAndColumnItsShare) {
    const ShareCase& c = GetParam();
    Output output(c.w, c.h);
    ASSERT_TRUE(output.ready()) << SDL_GetError();
    const lines::Area area{0, 0, c.w, c.h};
    for (const bool columns : {true, false}) {
        const double share = columns ? double(c.w) / kPictureW : double(c.h) / kPictureH;
        for (int first = 0; first < lines::kSpacing; ++first) {
            const uint32_t* pixels = output.draw(lines::pattern(columns, first), {0, 0, c.w, c.h});
            const std::vector<double> widths = lines::widths(pixels, output.pitch(), area, columns, first);
            for (size_t k = 0; k < widths.size(); ++k) {
                EXPECT_NEAR(widths[k], share, 0.25)
                    << (columns ? "column " : "row ") << first + lines::kSpacing * int(k);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnevenSize,
                         ::testing::Values(ShareCase{1440, 1080}, ShareCase{1280, 960}, ShareCase{1067, 800},
                                           ShareCase{1000, 750}));

}  // namespace
