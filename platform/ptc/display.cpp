/*
 * Each call reads the environment afresh, and a variable set to an empty string counts as not set.
 */
#include "ptc/display.h"

#include <cstdlib>

namespace ptc {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool desktopNamed() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

}  // namespace

bool displayChosen() { return desktopNamed() || isSet("SDL_VIDEODRIVER"); }

}  // namespace ptc
