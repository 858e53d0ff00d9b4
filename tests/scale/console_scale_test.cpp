// The real console on SDL's dummy video driver, its window at a full-screen
// size of 1920 x 1080: the picture in the 1440 x 1080 box between the bars
// gives every row and column its share.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console_window.h"
#include "line_pattern.h"
#include "ptc/ptc.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

TEST(ConsoleScale, FullScreenPictureGivesEveryRowAndColumnItsShare) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The driver has to be chosen before console.open, because SDL reads this variable when its
    // video part starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const ptc::Format format(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
    ptc::Console console;
    console.open("kx52", kPictureW, kPictureH, format, 0);
    SDL_Window* window = consoleWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1920, 1080);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);

    // A 4:3 picture 1080 high is 1440 wide, which leaves (1920 - 1440) / 2 = 240 pixels for each
    // bar.
    const lines::Area box{240, 0, 1440, 1080};
    std::vector<uint32_t> shown(1920 * 1080);
    for (const bool columns : {true, false}) {
        // 1440 / 320 = 4.5 output pixels for a column and 1080 / 200 = 5.4 for a row.
        const double share = columns ? 4.5 : 5.4;
        // The pattern lights every fourth line, so four starting lines cover the whole picture.
        for (int first = 0; first < lines::kSpacing; ++first) {
            const std::vector<uint32_t> picture = lines::pattern(columns, first);
            console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
            console.update();
            int w = 0, h = 0;
            ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0) << SDL_GetError();
            ASSERT_EQ(w, 1920);
            ASSERT_EQ(h, 1080);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), 1920 * 4), 0)
                << SDL_GetError();
            const std::vector<double> widths = lines::widths(shown.data(), 1920, box, columns, first);
            for (size_t k = 0; k < widths.size(); ++k) {
                // Lines drawn 4 or 5 pixels wide would miss 4.5 by 0.5, twice what is allowed
                // here.
                EXPECT_NEAR(widths[k], share, 0.25)
                    << (columns ? "column " : "row ") << first + lines::kSpacing * int(k);
            }
            for (int y = 0; y < 1080; y += 7) {  // the bars stay black
                // Column 239 is the last of the left bar and 1680 = 240 + 1440 the first of the
                // right, so a box one pixel too wide on either side shows. The mask drops the top
                // byte, which carries no colour.
                ASSERT_EQ(shown[y * 1920 + 239] & 0xffffff, 0u) << y;
                ASSERT_EQ(shown[y * 1920 + 1680] & 0xffffff, 0u) << y;
            }
        }
    }
}

}  // namespace
