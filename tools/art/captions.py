"""The 38 caption strips: one poem of 37 lines, read in random order, so
every line stands on its own; the 38th strip is a small wave mark.

The caption band only asks whether a strip pixel is white, so the text's
shape is the set of grey pixels: only the faintest anti-aliasing is left
white, so the strokes are full. The band lights the letters from a grainy,
moving picture, and thin strokes broke up into dots there; the rest is
spread over 15 greys.
"""
import numpy as np

import draw

WIDTH, HEIGHT = 320, 30

POEM = [
    'the city hums in a minor key',
    'every window is a small radio',
    'green means go, and so we go',
    'a crane writes slowly on the dark',
    'the rails remember every wheel',
    'somewhere a switch decides for us',
    'neon spells out half a word',
    'the river carries the lights away',
    'each tower whispers to the next',
    'the last bus folds into the rain',
    'a signal blinks, patient as a heart',
    'the night shift dreams in amber',
    'wires stitch the sky together',
    'for once, all the clocks agree',
    'static is the sound of distance',
    'the bridge holds its breath for us',
    'a lit stairwell climbs to nowhere',
    'we pass a station nobody names',
    'the moon is one more streetlamp',
    'the tunnel gives the song back louder',
    'cables sing between the masts',
    'a dog barks at the passing light',
    'the map is drawn in moving cars',
    'far off, a factory breathes',
    'red, then amber, then the dark',
    'nobody sleeps in the signal box',
    'the glass towers keep their secrets',
    'a spray of sparks from the wire',
    'our reflection rides beside us',
    'the night is one long exposure',
    'the gasworks glow like a lantern',
    'every lamp is someone waiting',
    'we trade the city for its echo',
    'morning is only one stop away',
    'the antenna listens to the stars',
    'a freight train counts to a thousand',
    'the dark between stations is ours',
]

TEXT_LEVELS = np.rint(np.linspace(246, 117, 15)).astype(np.uint8)   # light edge .. dark core
MARK_LEVELS = np.rint(np.linspace(227, 135, 15)).astype(np.uint8)
FONT = ('DejaVuSans', 16)
TOP = 6             # first row the letters may use; the last is 21
EDGE = 0.06         # coverage below this stays ground


def quantise(cov, levels):
    """Ground 255 where coverage is below EDGE, else one of the 15 levels."""
    out = np.full(cov.shape, 255, dtype=np.uint8)
    ink = cov >= EDGE
    idx = np.minimum(((cov - EDGE) / (1.0 - EDGE) * 15).astype(int), 14)
    out[ink] = levels[idx[ink]]
    return out


def text_strip(text):
    fnt = draw.font(*FONT)
    cov = draw.text_coverage(text, fnt)
    # One baseline for every line: the font's tallest marks start at TOP.
    top = draw.ink_box(draw.text_coverage('|', fnt), EDGE)[0]
    y0, y1, x0, x1 = draw.ink_box(cov, EDGE)
    w = x1 - x0 + 1
    left = (WIDTH - w) // 2
    strip = np.zeros((HEIGHT, WIDTH))
    rows = cov[top:top + 16, x0:x1 + 1]
    strip[TOP:TOP + rows.shape[0], left:left + w] = rows
    return quantise(strip, TEXT_LEVELS)


def mark_strip():
    """A short wave, a signal's trace, in columns 149..174 and rows 8..16."""
    c = draw.Canvas(WIDTH, HEIGHT, scale=8, ground=0)
    pts = [(149.9 + t / 4, 12.5 - 3.3 * np.sin(t / 4 / 24.2 * 3 * np.pi)) for t in range(98)]
    c.line(pts, 255, width=2.0)
    cov = c.array() / 255.0
    return quantise(cov, MARK_LEVELS)


def strips():
    out = [text_strip(t) for t in POEM] + [mark_strip()]
    for k, s in enumerate(out):
        values = np.unique(s)
        assert len(values) == 16, (k, len(values))
    return out
