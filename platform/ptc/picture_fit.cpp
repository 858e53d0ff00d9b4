/*
 * Integer geometry for a 4:3 picture: fitPicture places the box, barsAround cuts what is left
 * around it into bars, and windowedSize works apart from both.
 */
#include "ptc/picture_fit.h"

#include <algorithm>

namespace ptc {

Box fitPicture(int outputW, int outputH) {
    if (outputW <= 0 || outputH <= 0) return {0, 0, 0, 0};
    // Compare w/h with 4/3 in integers; the long side gets the bars.
    int w = outputW, h = outputH;
    if (static_cast<long long>(outputW) * 3 > static_cast<long long>(outputH) * 4) {
        // Rounds to nearest: 1366 x 768 gives 3073 / 3 = 1024, with 171 pixels left on either
        // side.
        w = static_cast<int>((static_cast<long long>(outputH) * 4 + 1) / 3);
    } else {
        h = static_cast<int>((static_cast<long long>(outputW) * 3 + 2) / 4);
    }
    return {(outputW - w) / 2, (outputH - h) / 2, w, h};
}

int barsAround(int outputW, int outputH, const Box& box, Box bars[4]) {
    // The side bars take the full height, so the corners belong to them.
    const Box all[4] = {{0, 0, box.x, outputH},
                        {box.x + box.w, 0, outputW - box.x - box.w, outputH},
                        {box.x, 0, box.w, box.y},
                        {box.x, box.y + box.h, box.w, outputH - box.y - box.h}};
    int n = 0;
    for (const Box& b : all) {
        if (b.w > 0 && b.h > 0) bars[n++] = b;
    }
    return n;
}

Box windowedSize(int desktopW, int desktopH) {
    // 1920 x 1080 gives min(4, 3) = 3, so 960 x 720.
    const int scale = std::max(1, std::min(desktopW * 4 / 5 / 320, desktopH * 4 / 5 / 240));
    return {0, 0, 320 * scale, 240 * scale};
}

}  // namespace ptc
