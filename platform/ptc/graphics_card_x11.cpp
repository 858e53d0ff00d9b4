// An X server offers direct rendering through DRI3 or DRI2 (NVIDIA's own
// driver through NV-GLX); without any, OpenGL can only be rasterised on the
// CPU (Xvfb, VNC servers, a remote X display).
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

#include "ptc/graphics_card.h"

namespace ptc {

bool graphicsCardDraws(SDL_Window* window) {
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software != nullptr && software[0] != '\0' && software[0] != '0') return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;  // not ours to judge
    int opcode = 0, event = 0, error = 0;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return true;
    }
    return false;
}

}  // namespace ptc
