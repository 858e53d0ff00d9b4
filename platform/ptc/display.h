#pragma once
// Whether there is a display to open a window on. SDL, when it finds none,
// quietly falls back to an invisible off-screen driver; a console that nobody
// can see must fail instead. Reads the environment only.

namespace ptc {

// A window can be seen: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER
// names a driver on purpose (tests choose "dummy" or "offscreen" that way).
bool displayChosen();

}  // namespace ptc
