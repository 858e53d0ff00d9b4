"""Drawing helpers shared by the art modules: a supersampled grey canvas that
wraps around horizontally, text coverage from DejaVu fonts, and quantising.

All randomness comes from numpy's RandomState with fixed seeds (its stream is
kept stable across numpy versions), so every run draws the same pixels.
Not here: anything that writes files.
"""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = '/usr/share/fonts/truetype/dejavu/'


def font(name, size):
    # The basic layout engine: no shaping library, the same glyph positions
    # wherever python3-pil is installed.
    return ImageFont.truetype(FONT_DIR + name + '.ttf', size, layout_engine=ImageFont.Layout.BASIC)


class Canvas:
    """A white grey-scale picture drawn at `scale` times its size and boxed
    down at the end, so every stroke comes out anti-aliased. With wrap set,
    every shape is also drawn one width to the left and right, so the picture
    joins up with itself when it scrolls round."""

    def __init__(self, width, height, scale=4, wrap=False, ground=255):
        self.width, self.height, self.s, self.wrap = width, height, scale, wrap
        self.image = Image.new('L', (width * scale, height * scale), ground)
        self.draw = ImageDraw.Draw(self.image)

    def _shifts(self):
        return (-self.width, 0, self.width) if self.wrap else (0,)

    def _pts(self, pts, dx):
        return [((x + dx) * self.s, y * self.s) for x, y in pts]

    def line(self, pts, tone, width=1.0):
        w = max(1, int(round(width * self.s)))
        for dx in self._shifts():
            self.draw.line(self._pts(pts, dx), fill=int(tone), width=w)

    def polygon(self, pts, fill=None, outline=None, width=1.0):
        for dx in self._shifts():
            p = self._pts(pts, dx)
            if fill is not None:
                self.draw.polygon(p, fill=int(fill))
        if outline is not None:
            self.line(list(pts) + [pts[0]], outline, width)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, outline, width)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1.0):
        w = max(1, int(round(width * self.s)))
        for dx in self._shifts():
            box = [(cx - rx + dx) * self.s, (cy - ry) * self.s, (cx + rx + dx) * self.s, (cy + ry) * self.s]
            self.draw.ellipse(box, fill=None if fill is None else int(fill),
                              outline=None if outline is None else int(outline),
                              width=w if outline is not None else 0)

    def array(self):
        """The picture at its own size, as floats 0..255."""
        a = np.asarray(self.image, dtype=np.float64)
        s = self.s
        return a.reshape(self.height, s, self.width, s).mean(axis=(1, 3))


def text_coverage(text, fnt):
    """Ink coverage 0..1 of one line of text, cropped to the font's line box:
    rows run from the font's ascent line to its descent line, columns from
    the text's advance origin to its advance end."""
    ascent, descent = fnt.getmetrics()
    width = int(np.ceil(fnt.getlength(text))) + 4
    img = Image.new('L', (width, ascent + descent + 4), 0)
    ImageDraw.Draw(img).text((2, 2), text, fill=255, font=fnt)
    return np.asarray(img, dtype=np.float64) / 255.0


def ink_box(cov, threshold=0.0):
    """Rows and columns (first, last) where coverage exceeds threshold."""
    ys, xs = np.nonzero(cov > threshold)
    return ys.min(), ys.max(), xs.min(), xs.max()


def to_bytes(a):
    return np.clip(np.rint(a), 0, 255).astype(np.uint8)
