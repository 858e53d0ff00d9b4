#include "ptc/display.h"

#include <cstdlib>
#include <cstring>

namespace ptc {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool desktopNamed() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

}  // namespace

bool displayChosen() { return desktopNamed() || isSet("SDL_VIDEODRIVER"); }

bool messageBoxPossible() {
    if (!desktopNamed()) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr) return true;
    return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace ptc
