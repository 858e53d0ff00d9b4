#pragma once
// The console's picture straight into the Wayland surface of SDL's window,
// in shared-memory buffers of the window's own pixels. Without a graphics
// card SDL's renderers reach Wayland only through OpenGL on the CPU, which
// cost five times the CPU of X11's shared-memory window here and waited on
// the compositor besides; this does what the X11 path does.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ptc {

class WaylandSurface {
public:
    // Null unless the window is on SDL's Wayland driver (or when this build
    // has no Wayland). vsync: commit at most once per frame the compositor
    // shows, as a renderer with vertical sync would.
    static std::unique_ptr<WaylandSurface> attach(SDL_Window* window, bool vsync);
    virtual ~WaylandSurface() = default;

    struct Frame {
        uint32_t* pixels;  // 0x00RRGGBB words; black where never drawn
        size_t pitch;      // bytes per row
    };
    // A buffer of w x h pixels free to draw into; it keeps what was drawn in
    // it last time at this size.
    virtual Frame frame(int w, int h) = 0;
    // Shows the buffer frame() gave.
    virtual void present() = 0;
    // Ends the program as a lost X display does (display_loss.h): the
    // console error on stderr, exit code 0, at once, when the compositor
    // has gone. SDL reports that as a quit, which would read as Escape.
    virtual void endIfLost() = 0;
};

}  // namespace ptc
