#pragma once
// Where the console's picture goes in a window: a 4:3 box, as 320 x 200
// pictures were seen on the monitors of their day. Plain arithmetic, no SDL.

namespace ptc {

struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};

// The largest 4:3 box centred in an output of w x h pixels; black bars fill
// the rest. Empty for an empty output.
Box fitPicture(int outputW, int outputH);

// The output outside the box, as at most four boxes (left, right, top,
// bottom, the empty ones left out): the bars to paint black, so that no
// pixel is painted twice. Returns how many it wrote.
int barsAround(int outputW, int outputH, const Box& box, Box bars[4]);

// A comfortable first window: the largest whole multiple of 320 x 240 that
// takes at most about four fifths of the usable desktop, at least 320 x 240.
Box windowedSize(int desktopW, int desktopH);

}  // namespace ptc
