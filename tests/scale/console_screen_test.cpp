// The console on a real X server: what the window shows at several box sizes,
// read back from the server, is the shared scaler's output for that size,
// pixel for pixel, with black bars around it; with OpenGL (Mesa's software
// rasteriser here) and with SDL's software renderer. Run by console_screen.sh,
// which starts the server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "console_window.h"
#include "line_pattern.h"
#include "ptc/picture_fit.h"
#include "ptc/ptc.h"
#include "scale/picture_scaler.h"
#include "window_pixels.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

struct ScreenCase {
    const char* renderer;
    int w, h;  // the window
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.renderer << " " << c.w << "x" << c.h; }

class ConsoleScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleScreen, ShowsTheScalersPicturePixelForPixel) {
    const ScreenCase& c = GetParam();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by console_screen.sh, which starts Xvfb";
    setenv("SDL_RENDER_DRIVER", c.renderer, 1);
    const ptc::Format format(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
    ptc::Console console;
    console.open("kx52", kPictureW, kPictureH, format, 0);
    SDL_Window* window = consoleWindow();
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0) << SDL_GetError();
    ASSERT_EQ(std::string(info.name), c.renderer);
    // Wholly on the screen, so that the server has every pixel to give.
    SDL_SetWindowPosition(window, 0, 0);
    SDL_SetWindowSize(window, c.w, c.h);

    const std::vector<uint32_t> picture = lines::noise(12345);
    int w = 0, h = 0;
    for (int i = 0; i < 200 && (w != c.w || h != c.h); ++i) {
        console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
        console.update();
        SDL_Delay(5);
        ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0) << SDL_GetError();
    }
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    for (int i = 0; i < 2; ++i) {  // both buffers of a double-buffered window
        console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
        console.update();
    }
    const std::vector<uint32_t> shown = windowPixels(window, w, h);
    ASSERT_EQ(shown.size(), size_t(w) * h) << "no image from the X server";

    const ptc::Box box = ptc::fitPicture(w, h);
    PictureScaler scaler(kPictureW, kPictureH, box.w, box.h);
    std::vector<uint32_t> expected(size_t(box.w) * box.h);
    scaler.scale(picture.data(), expected.data(), size_t(box.w) * 4);
    int wrong = 0;
    for (int y = 0; y < h && wrong < 10; ++y) {
        for (int x = 0; x < w && wrong < 10; ++x) {
            const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            const uint32_t want = inside ? expected[size_t(y - box.y) * box.w + (x - box.x)] : 0u;
            const uint32_t got = shown[size_t(y) * w + x];
            if (got != want) {
                ++wrong;
                ADD_FAILURE() << "at " << x << "," << y << (inside ? " in the box" : " in a bar") << ": shown "
                              << std::hex << got << ", scaler " << want;
            }
        }
    }
    console.close();
}

// The first window on a 1280 x 800 desktop, full screen at 1920 x 1080, a
// whole multiple across only, odd sizes with bars either way, and a window
// smaller than the picture.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ConsoleScreen,
    ::testing::Values(ScreenCase{"software", 640, 480}, ScreenCase{"software", 1920, 1080},
                      ScreenCase{"software", 1280, 960}, ScreenCase{"software", 901, 500},
                      ScreenCase{"software", 333, 400}, ScreenCase{"software", 200, 150},
                      ScreenCase{"opengl", 640, 480}, ScreenCase{"opengl", 1920, 1080},
                      ScreenCase{"opengl", 901, 500}, ScreenCase{"opengl", 333, 400}));

}  // namespace
