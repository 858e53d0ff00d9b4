/*
 * Sets three environment variables and checks the two answers drawn from them: whether a display
 * has been chosen and whether a message box is wanted. Each case puts all three variables into a
 * known state before asking, so neither the caller's environment nor the case before it shows
 * through.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "ptc/display.h"
#include "win/message_box.h"

namespace {

// An empty optional means the variable is unset, which is a different state from one set to "".
struct Env {
    std::optional<std::string> display, wayland, driver;
};

struct DisplayCase {
    Env env;
    bool chosen;
    bool box;
};

// Passing 1 to setenv replaces a value that is already there, so a case does not inherit the last
// one's.
void put(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

// GoogleTest finds this by the argument's type and prints it for a failing case instead of raw
// bytes. The quotes tell '' from unset.
void PrintTo(const DisplayCase& c, std::ostream* out) {
    auto show = [out](const char* name, const std::optional<std::string>& v) {
        *out << name << "=" << (v ? "'" + *v + "'" : std::string("unset")) << " ";
    };
    show("DISPLAY", c.env.display);
    show("WAYLAND_DISPLAY", c.env.wayland);
    show("SDL_VIDEODRIVER", c.env.driver);
}

class Display : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Display, FollowsTheEnvironment) {
    const DisplayCase& c = GetParam();
    put("DISPLAY", c.env.display);
    put("WAYLAND_DISPLAY", c.env.wayland);
    put("SDL_VIDEODRIVER", c.env.driver);
    EXPECT_EQ(ptc::displayChosen(), c.chosen);
    EXPECT_EQ(messageBoxWanted(), c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, Display,
    ::testing::Values(DisplayCase{{}, false, false},                      // nothing: SDL would hide it off-screen
                      DisplayCase{{"", "", ""}, false, false},            // set but empty counts as unset
                      DisplayCase{{":0", {}, {}}, true, true},
                      DisplayCase{{{}, "wayland-0", {}}, true, true},
                      DisplayCase{{{}, {}, "dummy"}, true, false},        // chosen on purpose, nowhere to show a box
                      DisplayCase{{":5", {}, "offscreen"}, true, false},
                      DisplayCase{{":5", {}, "x11"}, true, true}));

}  // namespace
