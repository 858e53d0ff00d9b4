// Apart from the tests: Xlib's macros (None, Bool, Status) clash with GoogleTest.
#include "window_pixels.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Returns the same empty vector when SDL gives no window information, when the subsystem is not
// X11 and when the image is missing.
std::vector<uint32_t> windowPixels(SDL_Window* window, int w, int h) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn which struct layout the caller was built
    // with, so it is filled in first.
    SDL_VERSION(&info.version);
    std::vector<uint32_t> pixels;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return pixels;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.resize(size_t(w) * h);
    // The mask clears the top byte: 0xff123456 is stored as 0x00123456.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = uint32_t(XGetPixel(image, x, y)) & 0xffffff;
    XDestroyImage(image);
    return pixels;
}
