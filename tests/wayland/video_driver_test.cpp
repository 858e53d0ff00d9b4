// The console asks SDL for its Wayland driver wherever a Wayland display is
// named, falling back to X11; the viewer's own SDL_VIDEODRIVER wins, and a
// desktop with only X keeps SDL's own order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "ptc/video_driver.h"

namespace {

struct DriverCase {
    std::optional<std::string> display, wayland, driver;
    const char* wanted;  // null: SDL's own order
};

void put(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

void PrintTo(const DriverCase& c, std::ostream* out) {
    auto show = [out](const char* name, const std::optional<std::string>& v) {
        *out << name << "=" << (v ? "'" + *v + "'" : std::string("unset")) << " ";
    };
    show("DISPLAY", c.display);
    show("WAYLAND_DISPLAY", c.wayland);
    show("SDL_VIDEODRIVER", c.driver);
}

class VideoDriver : public ::testing::TestWithParam<DriverCase> {};

TEST_P(VideoDriver, FollowsTheEnvironment) {
    const DriverCase& c = GetParam();
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    put("SDL_VIDEODRIVER", c.driver);
    const char* got = ptc::preferredVideoDrivers();
    if (c.wanted == nullptr) {
        EXPECT_EQ(got, nullptr) << got;
    } else {
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.wanted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, VideoDriver,
    ::testing::Values(DriverCase{":0", "wayland-0", {}, "wayland,x11"},  // a Wayland desktop with XWayland
                      DriverCase{{}, "wayland-1", {}, "wayland,x11"},    // Wayland alone
                      DriverCase{{}, "/run/user/1000/wayland-0", {}, "wayland,x11"},
                      DriverCase{":0", "wayland-0", "", "wayland,x11"},  // empty counts as unset
                      DriverCase{":0", {}, {}, nullptr},                 // X alone: as before, no wayland-0 guess
                      DriverCase{":0", "", {}, nullptr},
                      DriverCase{{}, {}, {}, nullptr},
                      DriverCase{":0", "wayland-0", "x11", nullptr},     // the viewer's choice
                      DriverCase{":0", "wayland-0", "dummy", nullptr}));

}  // namespace
