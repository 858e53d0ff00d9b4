#pragma once
// The video's scaling as an ffmpeg filter chain, with even pixels at any size:
// nearest-neighbour up to the smallest whole multiple of the picture at or
// above the frame in each direction, so every picture pixel becomes an equal
// block, then a linear reduction to the frame, which gives every row and
// column its share. A frame that is a whole multiple takes the first step only.
#include <string>

std::string scaleFilter(int pictureW, int pictureH, int frameW, int frameH);
