#pragma once
// Dialog units to pixels, by the rules Windows applies to a template with
// DS_SETFONT: one horizontal unit is a quarter of the font's average
// character width, one vertical unit an eighth of its height. Pure arithmetic:
// measuring the font is the caller's job.

struct DialogBaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

struct PixelRect {
    int x, y, width, height;
};

// a * b / c rounded half away from zero, as MulDiv does; -1 when c is 0.
int mulDiv(int a, int b, int c);

// The font's pixel height for a size in points on a 96 dpi screen.
int pointsToPixels(int points);

// From the pixel width of "A".."Z""a".."z" in the font and its line height:
// the average is rounded to the nearest pixel the way Windows does.
DialogBaseUnits dialogBaseUnits(int widthOfAlphabet, int lineHeight);

PixelRect dialogUnitsToPixels(DialogBaseUnits units, int x, int y, int cx, int cy);
