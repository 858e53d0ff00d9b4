#pragma once
// Whether a graphics card draws for this window. Without one, OpenGL runs on
// a software rasteriser that costs more memory (a whole compiler, about 70 MB
// resident) and time than SDL's own software renderer, which does the same
// work here: the picture arrives scaled and is only copied.
#include <SDL.h>

namespace ptc {

// True unless the desktop says plainly that it has no direct rendering.
bool graphicsCardDraws(SDL_Window* window);

}  // namespace ptc
