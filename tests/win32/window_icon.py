#!/usr/bin/env python3
"""The icon a window shows, as Wine gives it to the X desktop
(_NET_WM_ICON, read by `xprop -notype -id W 32c _NET_WM_ICON` on standard
input), against the committed .ico: its 32x32 image, pixel for pixel
(colour where opaque, and which pixels are transparent).
   xprop ... | window_icon.py ICO"""
import re
import sys

from PIL import Image


def icons(text):
    """{(w, h): [ARGB...]} for every image in the property."""
    values = [int(v) for v in re.findall(r"\d+", text.partition("=")[2])]
    found = {}
    while len(values) >= 2:
        w, h = values[0], values[1]
        found[(w, h)] = values[2:2 + w * h]
        values = values[2 + w * h:]
    return found


def main():
    found = icons(sys.stdin.read())
    if (32, 32) not in found:
        sys.exit(f"FAIL: the window has no 32x32 icon (sizes: {sorted(found) or 'none'})")
    want = Image.open(sys.argv[1]).convert("RGBA")
    assert want.size == (32, 32), want.size
    differ = 0
    for i, argb in enumerate(found[(32, 32)]):
        r, g, b, a = want.getpixel((i % 32, i // 32))
        got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        opaque = got[3] >= 128
        if opaque != (a >= 128) or (opaque and got[:3] != (r, g, b)):
            differ += 1
    if differ:
        sys.exit(f"FAIL: the window's 32x32 icon differs from the .ico in {differ} pixels")
    print(f"window icon: 32x32 as committed (sizes given: {sorted(found)})")


if __name__ == "__main__":
    main()
