"""The window icon: "kx52" in yellow on black, 32 x 32 in 16 colours,
written as a Windows .ico with one 4-bit image and an all-opaque mask;
the same picture as PNG for the desktop's icon theme, at 32 x 32 and drawn
again at 256 x 256 for menus and docks that want a large one.

The 16 colours run from black to the letters' yellow, so the letters keep
their anti-aliased edges. Not here: other depths or transparency.
"""
import io
import struct

import numpy as np
from PIL import Image

import draw

SIZE = 32
YELLOW = np.array([255, 214, 10], dtype=np.float64)


def palette():
    """16 RGB colours, black to yellow."""
    return [tuple(int(round(v)) for v in YELLOW * i / 15.0) for i in range(16)]


def coverage(size):
    """Letter coverage 0..255 per pixel of a size x size icon, row 0 at the
    top: "kx" over "52", each line as tall as the icon allows. Laid out on
    the 32-pixel grid and scaled, so every size shows the same picture."""
    k = size // SIZE
    c = draw.Canvas(size, size, scale=8, ground=0)
    fnt = draw.font('DejaVuSans-Bold', 18 * k * c.s)
    for text, row in (('kx', 0), ('52', 1)):
        box = c.draw.textbbox((0, 0), text, font=fnt)
        w, h = box[2] - box[0], box[3] - box[1]
        x = (size * c.s - w) // 2 - box[0]
        y = (1 + row * 15.5) * k * c.s + (14 * k * c.s - h) // 2 - box[1]
        c.draw.text((x, y), text, fill=255, font=fnt)
    return c.array()


def indices():
    """Palette index per pixel (0 black .. 15 yellow) of the 32 x 32 icon."""
    return np.rint(coverage(SIZE) / 255.0 * 15.0).astype(np.uint8)


def large(size=256):
    """The icon drawn again at size x size in full colour, black to yellow."""
    cov = coverage(size)[..., None] / 255.0
    return draw.to_bytes(YELLOW * cov)


def png(rgb):
    """PNG bytes of an RGB picture (no time stamp, so every run matches)."""
    out = io.BytesIO()
    Image.fromarray(rgb, 'RGB').save(out, format='PNG', optimize=True)
    return out.getvalue()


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
