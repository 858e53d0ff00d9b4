#include "dialog/dialog_units.h"

#include <cstdint>
#include <cstdlib>

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t{a} * b;
    int64_t half = std::llabs(c) / 2;
    // Round the magnitude, then put the sign back.
    bool negative = (product < 0) != (c < 0);
    int64_t q = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -q : q);
}

int pointsToPixels(int points) { return mulDiv(points, 96, 72); }

DialogBaseUnits dialogBaseUnits(int widthOfAlphabet, int lineHeight) {
    // The width of 52 letters over 52, rounded: (w / 26 + 1) / 2 in integers.
    return {(widthOfAlphabet / 26 + 1) / 2, lineHeight};
}

PixelRect dialogUnitsToPixels(DialogBaseUnits units, int x, int y, int cx, int cy) {
    return {mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(cx, units.x, 4),
            mulDiv(cy, units.y, 8)};
}
