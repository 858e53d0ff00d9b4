#pragma once
// Even pixels at any size: the picture is first enlarged with nearest-
// neighbour sampling to the smallest whole multiple of its size at or above
// the box, so every picture pixel becomes a block of the same size, then
// shrunk linearly into the box, so no row or column is dropped or doubled.
// A box that is itself a whole multiple is filled with nearest sampling only.
// Limits: one picture texture per scaler; the renderer must support render
// targets for the second step (without them the picture is drawn nearest).
#include <SDL.h>

namespace ptc {

struct SharpSize {
    int w, h;
    bool operator==(const SharpSize&) const = default;
};

// The smallest whole multiple of pictureW x pictureH at or above boxW x boxH,
// each direction on its own (1440 x 1080 from 320 x 200 gives 1600 x 1200).
SharpSize sharpSize(int pictureW, int pictureH, int boxW, int boxH);

struct SharpScaler {
    SDL_Texture* sharp = nullptr;  // the whole-multiple picture, drawn again every frame
    SharpSize size{0, 0};
};

// Draws the picture (a texture sampled nearest) into the box of the current
// render target. Returns SDL's 0 or -1; SDL_GetError then says why.
int drawSharp(SDL_Renderer* renderer, SharpScaler& scaler, SDL_Texture* picture, const SDL_Rect& box);

void releaseSharp(SharpScaler& scaler);

}  // namespace ptc
