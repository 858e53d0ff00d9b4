#pragma once
// The console's one window, which the console keeps to itself.
#include <SDL.h>

inline SDL_Window* consoleWindow() {
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}
