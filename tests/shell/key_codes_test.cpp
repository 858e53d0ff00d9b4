/*
 * Checks, one key at a time, which Windows virtual key code an SDL key symbol is turned into, with
 * 0 for a key that has none. The function under test needs no window and no event queue, so the
 * cases are plain pairs.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <ostream>

#include "ptc/key_codes.h"

namespace {

struct KeyCase {
    SDL_Keycode symbol;
    int code;
};

// Shows a failing case by the key's name instead of the symbol's number.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << SDL_GetKeyName(c.symbol) << " -> " << c.code; }

class VirtualKeyCode : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyCode, IsTheWindowsCode) { EXPECT_EQ(ptc::virtualKeyCode(GetParam().symbol), GetParam().code); }

// Different symbols may share a code: both Enter keys give 13, and left or right Shift, Ctrl and
// Alt lose their side. Ranges are checked at their ends, such as F1 at 112 and F12 at 112 + 11 =
// 123.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyCode,
    ::testing::Values(KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_UP, 38}, KeyCase{SDLK_LEFT, 37},
                      KeyCase{SDLK_RIGHT, 39}, KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13},
                      KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_a, 'A'}, KeyCase{SDLK_z, 'Z'}, KeyCase{SDLK_0, '0'},
                      KeyCase{SDLK_9, '9'}, KeyCase{SDLK_F1, 112}, KeyCase{SDLK_F12, 123}, KeyCase{SDLK_KP_0, 96},
                      KeyCase{SDLK_KP_1, 97}, KeyCase{SDLK_KP_9, 105}, KeyCase{SDLK_LSHIFT, 16},
                      KeyCase{SDLK_RCTRL, 17}, KeyCase{SDLK_LALT, 18}, KeyCase{SDLK_MINUS, 189},
                      KeyCase{SDLK_QUOTE, 222},
                      // no Windows code of their own: not queued
                      KeyCase{SDLK_AUDIOPLAY, 0}, KeyCase{SDLK_UNKNOWN, 0}));

}  // namespace
