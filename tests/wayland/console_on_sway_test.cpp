// The console on a Wayland compositor (sway or mutter, started by
// console_on_sway.sh or console_on_mutter.sh with XWayland beside it): it
// takes SDL's Wayland driver, full screen its drawable is the output's own
// pixels whatever the output's scale, and what the compositor shows there
// (a screenshot) is the shared scaler's output pixel for pixel, with black
// bars around it. Keys from the compositor's keyboard arrive as they do on
// X11, and Alt+Enter leaves and re-enters full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "console_window.h"
#include "line_pattern.h"
#include "ptc/picture_fit.h"
#include "ptc/ptc.h"
#include "scale/picture_scaler.h"

namespace {

using lines::kPictureH;
using lines::kPictureW;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// grim's screenshot as a binary PPM: the whole output, or the region given
// as "x,y wxh" in the output's logical pixels. KX52_SCREENSHOT names another
// command that saves the whole output as the PPM file it is given (mutter has
// no grim).
Shot screenshot(const std::string& path, const std::string& region = "") {
    Shot shot;
    const std::string where = region.empty() ? "" : "-g '" + region + "' ";
    const std::string other = env("KX52_SCREENSHOT");
    if (!other.empty() && !region.empty()) {
        ADD_FAILURE() << other << " takes the whole output only";
        return shot;
    }
    const std::string command = other.empty() ? "grim -t ppm " + where + path : other + " " + path;
    if (std::system(command.c_str()) != 0) return shot;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.w >> shot.h >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || shot.w <= 0 || shot.h <= 0) return {};
    std::vector<unsigned char> rgb(size_t(shot.w) * shot.h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    if (!in) return {};
    shot.pixels.resize(size_t(shot.w) * shot.h);
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return shot;
}

// Shows the picture until the window is w x h pixels (at most 20 s). By the
// clock: on a busy machine, 2 s were once not enough for sway's software
// renderer to make a new window full screen at scale 2.
::testing::AssertionResult settle(ptc::Console& console, const std::vector<uint32_t>& picture, int w, int h) {
    int gotW = 0, gotH = 0;
    const Uint64 deadline = SDL_GetTicks64() + 20000;
    while (SDL_GetTicks64() < deadline) {
        console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
        console.update();
        SDL_GetWindowSizeInPixels(consoleWindow(), &gotW, &gotH);
        if (gotW == w && gotH == h) return ::testing::AssertionSuccess();
        SDL_Delay(5);
    }
    return ::testing::AssertionFailure() << "the window is " << gotW << "x" << gotH << " pixels, not " << w << "x" << h ;
}

// The shot is the scaler's picture in a 4:3 box with black bars around it.
void expectScalersPicture(const Shot& shot, const std::vector<uint32_t>& picture) {
    const int outputW = shot.w, outputH = shot.h;
    const ptc::Box box = ptc::fitPicture(outputW, outputH);
    PictureScaler scaler(kPictureW, kPictureH, box.w, box.h);
    std::vector<uint32_t> expected(size_t(box.w) * box.h);
    scaler.scale(picture.data(), expected.data(), size_t(box.w) * 4);
    int wrong = 0;
    for (int y = 0; y < outputH && wrong < 10; ++y) {
        for (int x = 0; x < outputW && wrong < 10; ++x) {
            const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            const uint32_t want = inside ? expected[size_t(y - box.y) * box.w + (x - box.x)] & 0xffffff : 0u;
            const uint32_t got = shot.pixels[size_t(y) * outputW + x];
            if (got != want) {
                ++wrong;
                ADD_FAILURE() << "at " << x << "," << y << (inside ? " in the box" : " in a bar") << ": shown "
                              << std::hex << got << ", scaler " << want;
            }
        }
    }
}

void pressKeys(const std::string& line) {
    std::ofstream fifo(env("KX52_KEYS"));
    fifo << line << "\n";
}

class ConsoleOnWayland : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(env("WAYLAND_DISPLAY").empty()) << "run by console_on_sway.sh or console_on_mutter.sh";
        ASSERT_FALSE(env("DISPLAY").empty()) << "XWayland should be there too, as on a desktop";
        ASSERT_EQ(std::sscanf(env("KX52_OUTPUT_PIXELS").c_str(), "%dx%d", &outputW, &outputH), 2);
        console.option("fullscreen output");
        console.option("hide cursor");
        console.open("kx52", kPictureW, kPictureH, format, 0);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
    }

    const ptc::Format format{32, 0xff0000, 0x00ff00, 0x0000ff, 0};
    ptc::Console console;
    int outputW = 0, outputH = 0;
};

TEST_F(ConsoleOnWayland, FullScreenShowsTheScalersPictureAtTheOutputsPixels) {
    const std::vector<uint32_t> picture = lines::noise(4242);
    ASSERT_TRUE(settle(console, picture, outputW, outputH))
        << "the drawable never became the output's " << outputW << "x" << outputH << " pixels";
    for (int i = 0; i < 3; ++i) {  // every buffer of the swap chain
        console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
        console.update();
        SDL_Delay(20);
    }
    const Shot shot = screenshot(env("KX52_SHOT_DIR") + "/console.ppm");
    ASSERT_EQ(shot.w, outputW) << "no screenshot, or not at the output's pixels";
    ASSERT_EQ(shot.h, outputH);

    expectScalersPicture(shot, picture);
}

// The keys the show reads, as Windows virtual-key codes, from a real keyboard
// layout; Alt+Enter is the console's own: only the Alt key (18) reaches the
// queue, as on X11.
TEST_F(ConsoleOnWayland, KeysArriveAndAltEnterTogglesFullScreen) {
    const std::vector<uint32_t> picture = lines::noise(7);
    ASSERT_TRUE(settle(console, picture, outputW, outputH));
    // A key pressed before the compositor gives the window the keyboard goes
    // elsewhere: mutter gave it some time after the full-screen size.
    SDL_Window* window = consoleWindow();
    for (int i = 0; i < 400 && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0; ++i) {
        console.update();
        SDL_Delay(5);
    }
    ASSERT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS, 0u) << "the window never got the keyboard";
    pressKeys("Down Escape Return a Alt_L+Return");
    for (int i = 0; i < 1000 && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; ++i) {
        console.update();
        SDL_Delay(5);
    }
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "Alt+Enter did not leave full screen";
    std::vector<int> codes;
    while (console.key()) codes.push_back(console.read().code());
    EXPECT_EQ(codes, (std::vector<int>{40, 27, 13, 'A', 18}));

    pressKeys("Alt_L+Return");
    EXPECT_TRUE(settle(console, picture, outputW, outputH)) << "Alt+Enter did not return to full screen";
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    codes.clear();
    while (console.key()) codes.push_back(console.read().code());
    EXPECT_EQ(codes, (std::vector<int>{18}));
}

// Windowed, the picture fills the window's own pixels too, and the window
// shows the scaler's picture pixel for pixel.
TEST(ConsoleOnWaylandWindowed, ShowsTheScalersPictureAtTheWindowsPixels) {
    const double scale = std::atof(env("KX52_SCALE").c_str());
    ASSERT_GT(scale, 0) << "run by console_on_sway.sh, which says the output's scale";
    const ptc::Format format{32, 0xff0000, 0x00ff00, 0x0000ff, 0};
    ptc::Console console;
    console.option("windowed output");
    console.open("kx52", kPictureW, kPictureH, format, 0);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
    int logicalW = 0, logicalH = 0;
    SDL_GetWindowSize(consoleWindow(), &logicalW, &logicalH);
    const int w = int(logicalW * scale + 0.5), h = int(logicalH * scale + 0.5);
    const std::vector<uint32_t> picture = lines::noise(99);
    ASSERT_TRUE(settle(console, picture, w, h));
    for (int i = 0; i < 3; ++i) {
        console.load(picture.data(), kPictureW, kPictureH, kPictureW * 4);
        console.update();
        SDL_Delay(20);
    }
    // Where sway put the window, in logical pixels.
    const std::string ask = "swaymsg -t get_tree | /usr/bin/python3 " + env("KX52_SWAY_TREE") + " kx52";
    FILE* tree = popen(ask.c_str(), "r");
    ASSERT_NE(tree, nullptr);
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, tree) != nullptr;
    pclose(tree);
    ASSERT_TRUE(read) << "sway has no window titled kx52";
    const char* at = std::strstr(line, " x=");
    int x = 0, y = 0, rectW = 0, rectH = 0;
    ASSERT_TRUE(at != nullptr && std::sscanf(at, " x=%d y=%d w=%d h=%d", &x, &y, &rectW, &rectH) == 4) << line;
    ASSERT_EQ(rectW, logicalW) << line;
    ASSERT_EQ(rectH, logicalH) << line;
    const Shot shot = screenshot(env("KX52_SHOT_DIR") + "/window.ppm", std::to_string(x) + "," + std::to_string(y) +
                                                                          " " + std::to_string(rectW) + "x" +
                                                                          std::to_string(rectH));
    ASSERT_EQ(shot.w, w) << "no screenshot, or not at the window's pixels";
    ASSERT_EQ(shot.h, h);
    expectScalersPicture(shot, picture);
}

}  // namespace
