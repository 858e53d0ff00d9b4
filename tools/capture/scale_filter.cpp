#include "scale_filter.h"

namespace {

int wholeMultipleAtOrAbove(int unit, int length) { return (length + unit - 1) / unit * unit; }

std::string scale(int w, int h, const char* flags) {
    return "scale=" + std::to_string(w) + ":" + std::to_string(h) + ":flags=" + flags;
}

}  // namespace

std::string scaleFilter(int pictureW, int pictureH, int frameW, int frameH) {
    const int sharpW = wholeMultipleAtOrAbove(pictureW, frameW);
    const int sharpH = wholeMultipleAtOrAbove(pictureH, frameH);
    if (sharpW == frameW && sharpH == frameH) return scale(frameW, frameH, "neighbor");
    // swscale's bilinear widens its kernel when it shrinks, so each output
    // pixel averages the blocks it covers (measured on one-pixel lines).
    return scale(sharpW, sharpH, "neighbor") + "," + scale(frameW, frameH, "bilinear");
}
