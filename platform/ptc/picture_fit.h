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

// A comfortable first window: the largest whole multiple of 320 x 240 that
// takes at most about four fifths of the usable desktop, at least 320 x 240.
Box windowedSize(int desktopW, int desktopH);

}  // namespace ptc
