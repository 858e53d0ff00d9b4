/*
 * Takes the smaller whole ratio: a 1440 x 1080 box over 320 x 200 gives min(4, 5) = 4.
 */
#include "web/picture_steps.h"

#include <algorithm>

namespace ptc {

PictureSteps pictureSteps(int canvasW, int canvasH, int pictureW, int pictureH) {
    const Box box = fitPicture(canvasW, canvasH);
    if (box.w <= 0 || pictureW <= 0 || pictureH <= 0) return {box, 1};
    return {box, std::max(1, std::min(box.w / pictureW, box.h / pictureH))};
}

}  // namespace ptc
