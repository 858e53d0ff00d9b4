/*
 * Turns the environment into SDL's driver hint; when preferredVideoDrivers returns null, the hint
 * is left as it was.
 */
#include "ptc/video_driver.h"

#include <SDL.h>

#include <cstdlib>

namespace ptc {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset.
    return value != nullptr && value[0] != '\0';
}

}  // namespace

const char* preferredVideoDrivers() {
    if (isSet("SDL_VIDEODRIVER") || !isSet("WAYLAND_DISPLAY")) return nullptr;
    return "wayland,x11";
}

void preferVideoDrivers() {
    if (const char* drivers = preferredVideoDrivers()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
}

}  // namespace ptc
