/*
 * Draws a picture texture into a box, either by one nearest copy or in two passes through an
 * intermediate texture. That texture stays in the caller's SharpScaler between frames and belongs
 * to the renderer, so releaseSharp must come before the renderer is destroyed.
 */
#include "ptc/sharp_scale.h"

namespace ptc {

namespace {

// Rounds up: unit 200 and length 1080 give 1279 / 200 = 6, so 1200.
int wholeMultipleAtOrAbove(int unit, int length) { return (length + unit - 1) / unit * unit; }

// The intermediate texture of the right size, made anew only when the box
// changes size (a resized window, full screen toggled).
int prepare(SDL_Renderer* renderer, SharpScaler& scaler, SharpSize size) {
    if (scaler.sharp != nullptr && scaler.size == size) return 0;
    // Emptied first, so that after a failed creation the next draw tries again.
    releaseSharp(scaler);
    scaler.sharp = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
    if (scaler.sharp == nullptr) return -1;
    scaler.size = size;
    return SDL_SetTextureScaleMode(scaler.sharp, SDL_ScaleModeLinear);
}

}  // namespace

SharpSize sharpSize(int pictureW, int pictureH, int boxW, int boxH) {
    if (pictureW <= 0 || pictureH <= 0 || boxW <= 0 || boxH <= 0) return {0, 0};
    return {wholeMultipleAtOrAbove(pictureW, boxW), wholeMultipleAtOrAbove(pictureH, boxH)};
}

int drawSharp(SDL_Renderer* renderer, SharpScaler& scaler, SDL_Texture* picture, const SDL_Rect& box) {
    int pictureW = 0, pictureH = 0;
    if (SDL_QueryTexture(picture, nullptr, nullptr, &pictureW, &pictureH) != 0) return -1;
    if (SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest) != 0) return -1;
    const SharpSize size = sharpSize(pictureW, pictureH, box.w, box.h);
    if (size == SharpSize{box.w, box.h} || !SDL_RenderTargetSupported(renderer)) {
        return SDL_RenderCopy(renderer, picture, nullptr, &box);
    }
    if (prepare(renderer, scaler, size) != 0) return -1;
    SDL_Texture* const target = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, scaler.sharp) != 0) return -1;
    const int enlarged = SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    // The caller's target is put back before the copy's result counts; otherwise a failed
    // enlargement would leave later drawing going into the intermediate texture.
    if (SDL_SetRenderTarget(renderer, target) != 0 || enlarged != 0) return -1;
    return SDL_RenderCopy(renderer, scaler.sharp, nullptr, &box);
}

void releaseSharp(SharpScaler& scaler) {
    if (scaler.sharp != nullptr) SDL_DestroyTexture(scaler.sharp);
    // Cleared so that a repeated call does nothing.
    scaler.sharp = nullptr;
    scaler.size = {0, 0};
}

}  // namespace ptc
