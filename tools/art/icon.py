"""The window icon: "kx52" in yellow on black, 32 x 32 in 16 colours,
written as a Windows .ico with one 4-bit image and an all-opaque mask.

The 16 colours run from black to the letters' yellow, so the letters keep
their anti-aliased edges. Not here: other sizes, depths or transparency.
"""
import struct

import numpy as np

import draw

SIZE = 32
YELLOW = np.array([255, 214, 10], dtype=np.float64)


def palette():
    """16 RGB colours, black to yellow."""
    return [tuple(int(round(v)) for v in YELLOW * i / 15.0) for i in range(16)]


def indices():
    """Palette index per pixel (0 black .. 15 yellow), row 0 at the top:
    "kx" over "52", each line as tall as the icon allows."""
    c = draw.Canvas(SIZE, SIZE, scale=8, ground=0)
    fnt = draw.font('DejaVuSans-Bold', 18 * c.s)
    for text, row in (('kx', 0), ('52', 1)):
        box = c.draw.textbbox((0, 0), text, font=fnt)
        w, h = box[2] - box[0], box[3] - box[1]
        x = (SIZE * c.s - w) // 2 - box[0]
        y = (1 + row * 15.5) * c.s + (14 * c.s - h) // 2 - box[1]
        c.draw.text((x, y), text, fill=255, font=fnt)
    return np.rint(c.array() / 255.0 * 15.0).astype(np.uint8)


def ico(idx):
    """A .ico file: directory, BITMAPINFOHEADER, palette, 4-bit pixels
    bottom-up, then the AND mask (all zero: every pixel opaque)."""
    xor = bytearray()
    for y in reversed(range(SIZE)):
        row = idx[y]
        xor += bytes((int(row[x]) << 4) | int(row[x + 1]) for x in range(0, SIZE, 2))
    mask = bytes(SIZE * 4)
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette())
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = info + pal + bytes(xor) + mask
    head = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return head + entry + image


def rgb(idx):
    pal = np.array(palette(), dtype=np.uint8)
    return pal[idx]
