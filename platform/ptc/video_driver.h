#pragma once
// Which of SDL's video drivers the console asks for. SDL 2 tries X11 first
// whenever DISPLAY is set, so on a Wayland desktop, which also runs XWayland,
// the window would go through XWayland: drawn at the logical size and blown
// up by the compositor on a HiDPI screen, while the set-up dialog (GTK, which
// prefers Wayland) is native. Reads the environment only.

namespace ptc {

// "wayland,x11" when WAYLAND_DISPLAY names a Wayland display and the viewer
// has not chosen a driver (SDL_VIDEODRIVER); SDL falls back to X11 when the
// Wayland display does not answer. Null otherwise: SDL's own order, as on a
// desktop with only X (an unset WAYLAND_DISPLAY is not taken as "wayland-0",
// which libwayland would try).
const char* preferredVideoDrivers();

// Asks SDL for those drivers; call before SDL's video starts.
void preferVideoDrivers();

}  // namespace ptc
