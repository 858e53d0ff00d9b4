#pragma once
// How the page puts the 320 x 200 picture on a canvas of any size: first
// enlarged by a whole multiple with nearest pixels (square-edged, every pixel
// the same size), then smoothed the rest of the way to the largest 4:3 box
// that fits, so that no pixel is drawn wider than its neighbours.
#include "ptc/picture_fit.h"

namespace ptc {

struct PictureSteps {
    Box box;       // where the picture goes on the canvas; empty for an empty canvas
    int multiple;  // the nearest-pixel step: pictureW * multiple by pictureH * multiple
};

// The multiple is the largest that does not pass the box's width or height
// (the smooth step only enlarges), at least 1.
PictureSteps pictureSteps(int canvasW, int canvasH, int pictureW, int pictureH);

}  // namespace ptc
