#pragma once
// A window's pixels as the X server holds them: a screenshot of it.
#include <SDL.h>

#include <cstdint>
#include <vector>

// w x h pixels 0x00RRGGBB from the window's top left corner, after every
// request sent so far has been carried out; empty when the window is not
// on an X server or the server gives no image.
std::vector<uint32_t> windowPixels(SDL_Window* window, int w, int h);
