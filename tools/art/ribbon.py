"""The ribbon: one long line of thanks and thoughts along the bottom of a
white strip 3200 wide, running off its right end.

The show lays it over the picture as a mask and shows only two windows of
it, 320 columns from column 0 and from column 2048, switching every two
seconds or so; so a whole phrase sits in each window, and the phrases
between them are spread out to meet the second window exactly.
"""
import numpy as np

import draw

WIDTH, HEIGHT = 3200, 200
TOP = 183                  # ink spans rows 183..198
START = 6
SECOND = 2054              # first ink column of the second window's phrase
FONT = ('DejaVuSansCondensed-Bold', 15)
SEP = '  \u00b7  '

FIRST_PART = [
    'thank you for riding the night line',
    'thanks to the drivers of the last trains',
    'to the signal fitters and the night shift',
    'to everyone who waves at passing trains',
    'to the makers of free fonts and free tools',
    'and to you, for staying up with us',
]
SECOND_PART = [
    'the city never sleeps, it only dreams',
    'every lit window is a story we pass by',
    'see you on the next train',
    'good night, city',
    'good night, signal boxes',
    'good night',
]


def pixels():
    fnt = draw.font(*FONT)
    font_top = draw.ink_box(draw.text_coverage('|', fnt), 0.0)[0]
    cov = np.zeros((HEIGHT, WIDTH + 400))

    def put(text, x):
        c = draw.text_coverage(text, fnt)
        x0 = draw.ink_box(c, 0.0)[2]
        rows = c[font_top:font_top + 16, x0:]
        w = min(rows.shape[1], cov.shape[1] - x)
        cov[TOP:TOP + rows.shape[0], x:x + w] = np.maximum(cov[TOP:TOP + rows.shape[0], x:x + w], rows[:, :w])

    # The first part, justified so that its last separator ends just before
    # the second window.
    widths = [fnt.getlength(t) for t in FIRST_PART]
    sep = fnt.getlength(SEP)
    spare = SECOND - 10 - START - sum(widths) - sep * len(FIRST_PART)
    assert spare >= 0, spare
    gap = sep + spare / len(FIRST_PART)
    x = float(START)
    for text, w in zip(FIRST_PART, widths):
        put(text, int(round(x)))
        put(SEP.strip(), int(round(x + w + gap / 2 - 3)))
        x += w + gap
    x = float(SECOND)
    for text in SECOND_PART:
        put(text, int(round(x)))
        x += fnt.getlength(text)
        put(SEP.strip(), int(round(x + sep / 2 - 3)))
        x += sep
    assert x > WIDTH + 40, x          # the line runs on past the end
    return draw.to_bytes(255.0 * (1.0 - np.clip(cov[:, :WIDTH], 0.0, 1.0)))
