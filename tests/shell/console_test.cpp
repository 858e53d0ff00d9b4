// The real console on SDL's dummy video driver: options, the display check,
// the surface's memory, the key queue, closing the window and Alt+Enter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ptc/ptc.h"

namespace {

// Red, green and blue in the low 24 bits of a 32-bit pixel and no alpha mask; the tests open
// consoles and make surfaces with this layout.
const ptc::Format kPixels(32, 0xff0000, 0x00ff00, 0x0000ff, 0);

// Naming the dummy driver makes a choice of display, so open works on a machine with no screen.
// Call it before open. The environment belongs to the whole process and outlives the test, so a
// test sets what it needs and does not count on the one before.
void headless() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// Puts the press into SDL's queue, not the console's. It turns into a key code when the console
// next takes in SDL's events, as key() and read() do.
void pushKey(SDL_Keycode symbol, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void pushClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The console's one window, found the way any SDL program could.
SDL_Window* theWindow() {
    // SDL counts window ids upward from 1 and a new window does not get an old id back, so after
    // earlier tests the open window may have a higher id than 1.
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

// The desktop flag contains the plain full-screen bit, so a non-zero result covers both kinds of
// full screen. With no window SDL returns no flags and this gives false; the Alt+Enter test
// therefore asserts the window first.
bool fullScreen() { return (SDL_GetWindowFlags(theWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

// Asks key() before each read(), because read() on an empty queue would wait for a press that no
// one is going to make.
std::vector<int> drain(ptc::Console& console) {
    std::vector<int> codes;
    while (console.key()) codes.push_back(console.read().code());
    return codes;
}

// All three variables have to go: a driver name left over from headless() in an earlier test would
// count as a choice and let open succeed.
TEST(Console, OpeningWithNoDisplayNamedFailsInsteadOfHidingOffScreen) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    ptc::Console console;
    try {
        console.open("kx52", 320, 200, kPixels, 0);
        FAIL() << "opened with no display";
    } catch (const ptc::DynamicError& error) {
        EXPECT_NE(error.message().find("DISPLAY"), std::string::npos) << error.message();
    }
}

TEST(Console, ReportWritesTheMessageToStandardErrorWhenNoBoxCanBeShown) {
    headless();
    // The dummy driver has no message box, so report has to fall back to standard error, with
    // "Console error: " put before the message.
    const ptc::DynamicError error("the window is lost: gone");
    ::testing::internal::CaptureStderr();
    error.report();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Console error: the window is lost: gone\n");
}

// The names are matched with their case: "Hide cursor" is refused although "hide cursor" is known.
TEST(Console, KnowsItsThreeOptionsOnly) {
    ptc::Console console;
    EXPECT_TRUE(console.option("fullscreen output"));
    EXPECT_TRUE(console.option("windowed output"));
    EXPECT_TRUE(console.option("hide cursor"));
    EXPECT_FALSE(console.option("enable logging"));
    EXPECT_FALSE(console.option("Hide cursor"));
}

TEST(Console, OpensAtTheAskedSizeAndHidesTheCursor) {
    headless();
    ptc::Console console;
    // Options are given before open, which makes the window that they describe.
    console.option("windowed output");
    console.option("hide cursor");
    console.open("kx52", 320, 200, kPixels, 0);
    EXPECT_EQ(console.width(), 320);
    EXPECT_EQ(console.height(), 200);
    // SDL_QUERY reads the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(console.key());
}

TEST(Console, RefusesAnyOtherPixelLayout) {
    headless();
    ptc::Console console;
    // Also 32 bits, but with red in the lowest byte and blue in the third. The masks have to
    // match, not just the depth.
    EXPECT_THROW(console.open("kx52", 320, 200, ptc::Format(32, 0xff, 0xff00, 0xff0000, 0), 0), ptc::DynamicError);
    EXPECT_THROW(ptc::Surface(320, 200, ptc::Format(16, 0xf800, 0x07e0, 0x001f, 0)), ptc::DynamicError);
}

TEST(Console, SurfaceIsZeroedWithRowsOf1280BytesAndCopiesIntoTheOpenConsole) {
    headless();
    ptc::Console console;
    console.open("kx52", 320, 200, kPixels, 0);
    ptc::Surface surface(console.width(), console.height(), kPixels);
    // 320 pixels of 4 bytes make 1280 bytes, with no padding at the end of a row.
    EXPECT_EQ(surface.pitch(), 1280);
    auto* pixels = static_cast<uint32_t*>(surface.lock());
    EXPECT_EQ(pixels, surface.lock());  // the same memory every time
    // ASSERT leaves the test at the first non-zero pixel instead of printing up to 64000 failures.
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(pixels[i], 0u) << i;
    pixels[0] = 0x00ff8000;
    surface.unlock();
    EXPECT_NO_THROW(surface.copy(console));
    EXPECT_NO_THROW(console.update());
}

TEST(Console, CopyFailsIntoAClosedOrDifferentlySizedConsole) {
    headless();
    ptc::Surface surface(320, 200, kPixels);
    ptc::Console unopened;
    EXPECT_THROW(surface.copy(unopened), ptc::DynamicError);
    ptc::Console smaller;
    smaller.open("kx52", 160, 100, kPixels, 0);
    // The console is open here, so it is the size alone that fails: a copy does not scale 320x200
    // down to 160x100.
    EXPECT_THROW(surface.copy(smaller), ptc::DynamicError);
    smaller.close();
    // After close the console refuses an update just as one that was not opened refuses a copy.
    EXPECT_THROW(smaller.update(), ptc::DynamicError);
}

TEST(Console, QueuesKeyPressesAsWindowsCodesInOrder) {
    headless();
    ptc::Console console;
    console.open("kx52", 320, 200, kPixels, 0);
    pushKey(SDLK_DOWN);
    pushKey(SDLK_a, KMOD_LSHIFT);
    pushKey(SDLK_AUDIOPLAY);  // no Windows code: not queued
    pushKey(SDLK_ESCAPE);
    // 'A' is the code of the key, not of a typed character: Shift adds nothing to the queue, and
    // key_codes_test.cpp gets the same code from SDLK_a without it.
    EXPECT_EQ(drain(console), (std::vector<int>{40, 'A', 27}));
}

TEST(Console, AltEnterTogglesFullScreenWithoutReachingTheQueue) {
    headless();
    ptc::Console console;
    console.option("windowed output");
    console.open("kx52", 320, 200, kPixels, 0);
    ASSERT_NE(theWindow(), nullptr);
    EXPECT_FALSE(fullScreen());
    pushKey(SDLK_RETURN, KMOD_LALT);
    // key() is what makes the console take in the pushed event, so the switch to full screen
    // happens inside this call and has to come before the next check.
    EXPECT_FALSE(console.key());
    EXPECT_TRUE(fullScreen());
    // The keypad's Enter and the right Alt count as well, so this second press switches back to
    // the window while the plain Enter behind it is queued as 13.
    pushKey(SDLK_KP_ENTER, KMOD_RALT);
    pushKey(SDLK_RETURN);  // Enter alone is an ordinary key
    EXPECT_EQ(drain(console), (std::vector<int>{13}));
    EXPECT_FALSE(fullScreen());
}

TEST(Console, ClosingTheWindowQueuesOneEscape) {
    headless();
    ptc::Console console;
    console.open("kx52", 320, 200, kPixels, 0);
    // Three requests to close wait together before the console looks at any of them, and they have
    // to fold into a single 27.
    pushClose();
    pushQuit();  // SDL follows the last window's close with a quit: still one Escape
    pushClose();
    EXPECT_EQ(drain(console), (std::vector<int>{27}));
}

TEST(Console, ReadWaitsForAKeyPress) {
    headless();
    ptc::Console console;
    console.open("kx52", 320, 200, kPixels, 0);
    pushKey(SDLK_DOWN);  // already in SDL's queue, not yet in the console's
    // No key() call comes before this, so read() itself has to fetch the event from SDL; if it
    // looked at the console's own queue alone, the test would hang.
    EXPECT_EQ(console.read().code(), 40);
}

}  // namespace
