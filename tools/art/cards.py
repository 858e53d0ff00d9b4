"""The three title cards: the show's name with its subtitle, who made it,
and a goodbye. White cards with dark text; the show multiplies its picture
by them, so the letters cut black shapes out of the moving city.
Text sits in the right part (from column 136, from row 48); rows 0-47 stay
white, but for card 1's top 30 rows, which only the caption band reads: it
multiplies its picture by them, and the caption's letters show eleven times
brighter than the band around them, so a white band made them too bright to
read (their colour wraps past 255 into speckle). A dark grey there makes the
band a dim bar with the caption lit in it.
"""
import numpy as np

import draw

WIDTH, HEIGHT = 320, 200
LEFT, TOP = 136, 48
BAND_ROWS = 30
BAND_GREY = 16

BOLD, BODY = 'DejaVuSans-Bold', 'DejaVuSansCondensed-Bold'


def layout(lines, right):
    """Ink coverage of lines (text, font, size, space before), left-aligned
    at LEFT with the first line's ink starting at row TOP."""
    cov = np.zeros((HEIGHT, WIDTH))
    y = TOP
    for text, name, size, space in lines:
        fnt = draw.font(name, size)
        c = draw.text_coverage(text, fnt)
        ascent = fnt.getmetrics()[0]
        y0, y1, x0, x1 = draw.ink_box(c, 0.0)
        if y == TOP:
            y -= y0          # the very first ink row lands on TOP
        else:
            y += space
        rows = c[:, x0:x1 + 1]
        assert LEFT + rows.shape[1] - 1 <= right, (text, LEFT + rows.shape[1] - 1)
        cov[y:y + rows.shape[0], LEFT:LEFT + rows.shape[1]] = np.maximum(
            cov[y:y + rows.shape[0], LEFT:LEFT + rows.shape[1]], rows)
        y += ascent
    return cov


def train(cov, x0, y0):
    """A small electric unit in profile, pantograph up, under the title."""
    c = draw.Canvas(WIDTH, HEIGHT, scale=8, ground=0)
    body = [(x0, y0 + 6), (x0 + 150, y0 + 6), (x0 + 150, y0 + 20), (x0 + 4, y0 + 20), (x0, y0 + 14)]
    c.polygon(body, fill=255)
    for wx in np.arange(x0 + 14, x0 + 142, 12):
        c.rect(wx, y0 + 9, wx + 7, y0 + 13, fill=0)
    c.rect(x0 + 3, y0 + 9, x0 + 9, y0 + 13, fill=0)
    for wx in (x0 + 18, x0 + 30, x0 + 120, x0 + 132):
        c.ellipse(wx, y0 + 22, 2.6, 2.6, fill=255)
    c.line([(x0 + 60, y0 + 6), (x0 + 70, y0 + 1), (x0 + 60, y0 - 4)], 255, 0.8)
    c.line([(x0 + 54, y0 - 4), (x0 + 68, y0 - 4)], 255, 0.8)
    c.line([(x0 - 2, y0 + 25.5), (x0 + 152, y0 + 25.5)], 255, 0.7)
    return np.maximum(cov, c.array() / 255.0)


def specks(img, rng, count, lo, hi, box):
    """Faint marks outside the text block: a window's dust and drizzle."""
    x0, y0, x1, y1 = box
    for _ in range(count):
        x, y = rng.randint(x0, x1), rng.randint(y0, y1)
        img[y, x] = min(img[y, x], rng.randint(lo, hi + 1))


def to_card(cov):
    return 255.0 * (1.0 - np.clip(cov, 0.0, 1.0))


def card1():
    cov = layout([
        ('kx52', BOLD, 60, 0),
        ('night train, city of signals', BODY, 12, 8),
    ], 300)
    cov = train(cov, 138, 124)
    img = to_card(cov)
    specks(img, np.random.RandomState(101), 9, 238, 250, (4, 60, 128, 196))
    img[:BAND_ROWS] = BAND_GREY
    return draw.to_bytes(img)


def card2():
    cov = layout([
        ('made by', BODY, 12, 0),
        ('the kx52 team', BOLD, 19, 3),
        ('drawn, played and', BODY, 12, 10),
        ('written by hand', BODY, 12, 2),
        ('for this one ride', BODY, 12, 2),
    ], 298)
    return draw.to_bytes(to_card(cov))


def card3():
    cov = layout([
        ('thank you', BOLD, 22, 0),
        ('for riding with us', BOLD, 14, 3),
        ('mind the gap,', BODY, 12, 7),
        ('keep your signals lit', BODY, 12, 1),
        ('and get home safe', BODY, 12, 1),
    ], 298)
    img = to_card(cov)
    # Drizzle on the glass: short faint slanted streaks round the text.
    rng = np.random.RandomState(303)
    rain = draw.Canvas(WIDTH, HEIGHT, scale=4, ground=0)
    for _ in range(70):
        x, y = rng.uniform(4, 316), rng.uniform(52, 196)
        if LEFT - 4 < x < 302 and y < 136:
            continue
        rain.line([(x, y), (x - 1.2, y + 4)], 255, 0.6)
    img = np.minimum(img, 255.0 - rain.array() * (30.0 / 255.0))
    return draw.to_bytes(img)


def cards():
    return [card1(), card2(), card3()]
