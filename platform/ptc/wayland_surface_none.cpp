// Builds without Wayland: every window goes through SDL's renderer.
#include "ptc/wayland_surface.h"

namespace ptc {

std::unique_ptr<WaylandSurface> WaylandSurface::attach(SDL_Window*, bool) { return nullptr; }

}  // namespace ptc
