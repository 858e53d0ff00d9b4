/*
 * Checks the mapping from a browser's key-code names to Windows virtual-key numbers. A table of
 * name and number pairs feeds one parameterized test, which passes each name to virtualKeyFromDom.
 * The table takes the ends of each numbered run, such as F1 as 112 and F12 as 123, and near misses
 * such as F0 and F13, which must give 0. A null name has its own test, because the table's
 * std::string cannot hold one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "web/dom_keys.h"

namespace {

struct KeyCase {
    std::string code;
    int key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << '"' << c.code << "\" -> " << c.key; }

class DomKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DomKey, IsTheDesktopsCode) { EXPECT_EQ(ptc::virtualKeyFromDom(GetParam().code.c_str()), GetParam().key); }

// The same codes the desktop console queues for the same keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, DomKey,
    ::testing::Values(KeyCase{"Escape", 27}, KeyCase{"ArrowDown", 40}, KeyCase{"ArrowUp", 38},
                      KeyCase{"ArrowLeft", 37}, KeyCase{"ArrowRight", 39}, KeyCase{"Enter", 13},
                      KeyCase{"NumpadEnter", 13}, KeyCase{"Space", 32}, KeyCase{"Tab", 9}, KeyCase{"KeyA", 'A'},
                      KeyCase{"KeyZ", 'Z'}, KeyCase{"Digit0", '0'}, KeyCase{"Digit9", '9'}, KeyCase{"F1", 112},
                      KeyCase{"F9", 120}, KeyCase{"F10", 121}, KeyCase{"F12", 123}, KeyCase{"Numpad0", 96},
                      KeyCase{"Numpad9", 105}, KeyCase{"ShiftLeft", 16}, KeyCase{"ShiftRight", 16},
                      KeyCase{"ControlRight", 17}, KeyCase{"AltLeft", 18}, KeyCase{"Minus", 189},
                      KeyCase{"Quote", 222}, KeyCase{"NumpadMultiply", 106},
                      // no code of their own, or names that only start like one: not queued
                      KeyCase{"", 0}, KeyCase{"MediaPlayPause", 0}, KeyCase{"KeyAB", 0}, KeyCase{"Keya", 0},
                      KeyCase{"Digit", 0}, KeyCase{"Numpad10", 0}, KeyCase{"F0", 0}, KeyCase{"F13", 0},
                      KeyCase{"F1x", 0}, KeyCase{"escape", 0}));

TEST(DomKey, NullIsNoKey) { EXPECT_EQ(ptc::virtualKeyFromDom(nullptr), 0); }

}  // namespace
