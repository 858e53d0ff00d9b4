"""The panorama: the city's skyline and machinery seen from a moving train,
drawn as a pencil negative. The show inverts it, so the white paper becomes
the night sky and every dark stroke here (lit windows, signal lamps, wires
catching the light) shines there; the sky darkens towards the roofs, which
becomes the city's glow on the horizon.

It is drawn to join up with itself left to right, because the show scrolls
it round. Rows 0-24 are nearly empty sky; rows 75-150 are the thick of the
city; below them run the embankment and the tracks.
Not here: the file form (pcx.py).
"""
import numpy as np

import draw

WIDTH, HEIGHT = 897, 200
SEED = 5200
ROOF_BASE = 152          # where the city meets the embankment
EDGE_TONE = 150          # the window's upper edge, row 0


def hatch(c, x0, y0, x1, y1, spacing, tone, width=0.35, slope=1.0):
    """Diagonal strokes clipped to a rectangle: a pencil's shading."""
    h = y1 - y0
    k = x0 - h / slope
    while k < x1:
        # The stroke from (k, y1) rising to (k + h/slope, y0), clipped to x0..x1.
        ax, ay, bx, by = k, y1, k + h / slope, y0
        if ax < x0:
            ay = y1 - (x0 - ax) * slope
            ax = x0
        if bx > x1:
            by = y0 + (bx - x1) * slope
            bx = x1
        if ax < bx:
            c.line([(ax, ay), (bx, by)], tone, width)
        k += spacing


def sky(c, rng):
    """Paper sky that greys towards the roofs, a few long lit clouds, the
    moon and some stars."""
    for y in np.arange(48, ROOF_BASE, 0.5):
        t = (y - 48) / (ROOF_BASE - 48)
        c.line([(0, y), (WIDTH, y)], 255 - 36 * t ** 1.5, 0.5)
    for _ in range(16):
        cx, cy = rng.uniform(0, WIDTH), rng.uniform(50, 74)
        length = rng.uniform(50, 150)
        for j in range(4):
            y = cy + j * 1.4
            c.line([(cx + j * 6, y), (cx + length - j * 9, y)], 236 - 4 * j, 0.8)
    c.ellipse(700, 14, 8.5, 8.5, fill=214, outline=120, width=0.7)
    c.ellipse(703.5, 12.5, 7.5, 7.5, fill=255)
    for _ in range(26):
        x, y = rng.uniform(0, WIDTH), rng.uniform(2, 40)
        c.ellipse(x, y, 0.5, 0.5, fill=rng.uniform(60, 170))


def windows(c, rng, x0, top, x1, bottom, lit, dx=4.5, dy=5.5, dark=(30, 110)):
    for wy in np.arange(top + 3, bottom - 3, dy):
        for wx in np.arange(x0 + 2.5, x1 - 3, dx):
            if rng.uniform() < lit:
                c.rect(wx, wy, wx + 2.0, wy + 2.6, fill=rng.uniform(*dark))


def haze(c, rng):
    """The far city, pale and soft, with a few dim windows."""
    x = 0.0
    while x < WIDTH:
        w, top = rng.uniform(14, 40), rng.uniform(58, 100)
        c.rect(x, top, x + w, ROOF_BASE, fill=rng.uniform(214, 222))
        windows(c, rng, x, top, x + w, ROOF_BASE, 0.12, dark=(150, 195))
        x += w


def tower(c, rng, x, w, top):
    """One office tower in one of a few shapes, lit window by window."""
    fill = rng.uniform(182, 208)
    kind = rng.randint(5)
    c.rect(x, top, x + w, ROOF_BASE, fill=fill, outline=130, width=0.6)
    hatch(c, x + w * 0.72, top, x + w, ROOF_BASE, 2.4, fill - 90, 0.35)   # the shaded side
    if kind == 1:        # set back: a narrower storey on top
        c.rect(x + w * 0.2, top - 14, x + w * 0.8, top, fill=fill, outline=130, width=0.6)
        windows(c, rng, x + w * 0.2, top - 14, x + w * 0.8, top, 0.4)
    elif kind == 2:      # spire
        c.polygon([(x + w * 0.15, top), (x + w / 2, top - 18), (x + w * 0.85, top)],
                  fill=fill - 15, outline=110, width=0.6)
        c.line([(x + w / 2, top - 18), (x + w / 2, top - 34)], 120, 0.6)
        c.ellipse(x + w / 2, top - 34, 1.1, 1.1, fill=20)
    elif kind == 3:      # round crown
        c.ellipse(x + w / 2, top, w / 2, 6, fill=fill - 10, outline=120, width=0.6)
        c.rect(x, top, x + w, top + 3, fill=fill)
    elif kind == 4:      # a mast with guy wires and a warning lamp
        mx, mt = x + w / 2, top - rng.uniform(16, 34)
        c.line([(mx, top), (mx, mt)], 110, 0.6)
        for g in (-1, 1):
            c.line([(mx, mt + 4), (mx + g * w * 0.45, top)], 185, 0.35)
        c.ellipse(mx, mt, 1.1, 1.1, fill=20)
    windows(c, rng, x, top, x + w, ROOF_BASE, rng.uniform(0.4, 0.7), dark=(10, 90))


def towers(c, rng):
    x = 0.0
    while x < WIDTH:
        w = rng.uniform(18, 40)
        tower(c, rng, x, w, rng.uniform(58, 104))
        x += w + rng.uniform(2, 14)


def blocks(c, rng):
    """Low blocks in front of the towers: flats with balconies and lit shop
    fronts along the street."""
    x = 0.0
    while x < WIDTH:
        w, top = rng.uniform(22, 48), rng.uniform(104, 124)
        fill = rng.uniform(196, 210)
        c.rect(x, top, x + w, ROOF_BASE, fill=fill, outline=90, width=0.7)
        c.line([(x - 1, top), (x + w + 1, top)], 70, 0.9)
        hatch(c, x, top, x + w * 0.25, ROOF_BASE, 2.2, fill - 100, 0.35)
        for y in np.arange(top + 7, ROOF_BASE - 8, 7):
            c.line([(x + 2, y), (x + w - 2, y)], 140, 0.45)
        windows(c, rng, x, top, x + w, ROOF_BASE - 8, rng.uniform(0.35, 0.6), dx=5, dy=7, dark=(0, 80))
        c.rect(x + 2, ROOF_BASE - 7, x + w - 2, ROOF_BASE - 3, fill=rng.uniform(20, 110))
        x += w + rng.uniform(8, 40)


def neon_sign(c, x, y):
    """A rooftop sign on its frame; its third letter has gone out."""
    fnt = draw.font('DejaVuSans-Bold', 9 * c.s)
    c.rect(x - 1, y - 1, x + 32, y + 11, fill=185, outline=90, width=0.5)
    for px in (x + 4, x + 27):
        c.line([(px, y + 11), (px, y + 20)], 90, 0.7)
    for i, ch in enumerate('CITY'):
        tone = 200 if i == 2 else 15
        c.draw.text(((x + 2 + i * 7.6) * c.s, (y - 0.5) * c.s), ch, fill=tone, font=fnt)
        c.draw.text(((x + 2 + i * 7.6 - WIDTH) * c.s, (y - 0.5) * c.s), ch, fill=tone, font=fnt)


def tv_tower(c, cx):
    """The tall one that reaches into the empty sky."""
    c.polygon([(cx - 5, ROOF_BASE), (cx - 2, 50), (cx + 2, 50), (cx + 5, ROOF_BASE)],
              fill=170, outline=80, width=0.7)
    hatch(c, cx, 50, cx + 5, ROOF_BASE, 2.0, 120)
    c.ellipse(cx, 48, 11, 5, fill=150, outline=60, width=0.7)
    for k in range(7):
        c.rect(cx - 9 + k * 2.7, 46.5, cx - 8 + k * 2.7, 48.5, fill=25)
    c.ellipse(cx, 41, 6, 3, fill=170, outline=70, width=0.6)
    c.line([(cx, 38), (cx, 10)], 90, 0.8)
    for y in np.arange(14, 37, 5):
        c.line([(cx - 1.2, y), (cx + 1.2, y)], 130, 0.4)
    c.ellipse(cx, 10, 1.3, 1.3, fill=10)


def gasometer(c, cx, r, h):
    base, top = ROOF_BASE, ROOF_BASE - h
    c.rect(cx - r, top, cx + r, base, fill=182, outline=90, width=0.8)
    hatch(c, cx + r * 0.3, top, cx + r, base, 2.2, 130)
    for k in range(9):
        gx = cx - r + 2 * r * k / 8
        c.line([(gx, top - 8), (gx, base)], 60, 0.9)
    for ry in np.arange(top - 8, base, 9):
        c.line([(cx - r, ry), (cx + r, ry)], 80, 0.7)
    for k in range(8):
        x0, x1 = cx - r + 2 * r * k / 8, cx - r + 2 * r * (k + 1) / 8
        for ry in np.arange(top - 8, base - 9, 9):
            c.line([(x0, ry), (x1, ry + 9)], 120, 0.4)
    c.ellipse(cx, top, r, 3.5, fill=165, outline=70, width=0.7)
    c.ellipse(cx - r, top - 8, 1.2, 1.2, fill=20)


def crane(c, mx, top, left, right):
    """A tower crane: lattice mast, jib and counter-jib, a load on its hook."""
    base = ROOF_BASE
    for side in (-3, 3):
        c.line([(mx + side, base), (mx + side, top)], 50, 0.9)
    for y in np.arange(top, base, 6):
        c.line([(mx - 3, y), (mx + 3, y + 6)], 100, 0.5)
        c.line([(mx + 3, y), (mx - 3, y + 6)], 100, 0.5)
    c.line([(mx - left, top), (mx + right, top)], 40, 1.0)
    c.line([(mx - left, top + 4), (mx + right, top + 4)], 60, 0.7)
    for x in np.arange(mx - left, mx + right, 5):
        c.line([(x, top), (x + 5, top + 4)], 110, 0.4)
    for end in (mx - left, mx + right):
        c.line([(mx, top - 14), (end, top)], 100, 0.5)
    c.rect(mx - left, top + 1, mx - left + 10, top + 10, fill=100)
    c.rect(mx - 6, top + 5, mx + 6, top + 13, fill=120, outline=50, width=0.5)
    hx = mx + right * 0.7
    c.line([(hx, top + 4), (hx, top + 50)], 100, 0.4)
    c.rect(hx - 7, top + 50, hx + 7, top + 56, fill=110, outline=40, width=0.5)
    c.ellipse(mx, top - 14, 1.3, 1.3, fill=10)
    c.ellipse(mx + right, top, 1.1, 1.1, fill=10)


def chimney(c, rng, cx, top):
    base = ROOF_BASE
    c.polygon([(cx - 6, base), (cx - 3.5, top), (cx + 3.5, top), (cx + 6, base)],
              fill=160, outline=55, width=0.8)
    hatch(c, cx, top, cx + 6, base, 2.0, 110)
    for y in np.arange(top + 6, base, 12):
        c.line([(cx - 6, y), (cx + 6, y)], 90, 0.8)
    c.ellipse(cx, top + 2, 1.0, 1.0, fill=10)
    # Smoke drifting back the way we came, lit from below: the far puffs
    # first, so each nearer one lies over them.
    for k in reversed(range(16)):
        r = 3 + k * 1.2
        sx = cx + k * 5.5 + rng.uniform(-2, 2)
        sy = top - 3 - k * 1.5 - r * 0.4
        c.ellipse(sx, sy, r, r * 0.6, fill=206 + k * 3, outline=190 + k * 3, width=0.5)


def pylon(c, cx, top):
    base = ROOF_BASE
    c.polygon([(cx - 11, base), (cx, top), (cx + 11, base)], outline=60, width=0.8)
    for y in np.arange(top + 8, base, 8):
        half = 11 * (y - top) / (base - top)
        c.line([(cx - half, y), (cx + half, y)], 110, 0.4)
        c.line([(cx - half, y), (cx + half * 0.9, y + 8)], 130, 0.4)
    for arm, span in ((top + 10, 16), (top + 22, 20)):
        c.line([(cx - span, arm), (cx + span, arm)], 50, 0.8)
    return [(cx - 16, top + 10), (cx + 16, top + 10), (cx - 20, top + 22), (cx + 20, top + 22)]


def power_lines(c, pylons):
    """Sagging wires from each pylon's arms to the next one's, round the end."""
    nxt = pylons[1:] + [[(x + WIDTH, y) for x, y in pylons[0]]]
    for a, b in zip(pylons, nxt):
        for (x0, y0), (x1, y1) in zip(a, b):
            pts = [(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + 16 * 4 * t * (1 - t))
                   for t in np.linspace(0, 1, 80)]
            c.line(pts, 100, 0.45)


def water_tower(c, cx):
    base = ROOF_BASE
    for s in (-1, 1):
        c.line([(cx + 9 * s, base), (cx + 6 * s, base - 40)], 60, 0.8)
    for y in (base - 12, base - 26):
        c.line([(cx - 9, y), (cx + 9, y)], 100, 0.5)
    c.line([(cx - 8, base - 12), (cx + 7, base - 26)], 120, 0.4)
    c.rect(cx - 12, base - 62, cx + 12, base - 40, fill=170, outline=60, width=0.8)
    c.polygon([(cx - 13, base - 62), (cx, base - 72), (cx + 13, base - 62)], fill=150, outline=60, width=0.7)
    for x in np.arange(cx - 10, cx + 11, 4):
        c.line([(x, base - 61), (x, base - 41)], 140, 0.4)


def sheds(c, rng, x0, x1):
    """Saw-tooth roofed works with strip windows."""
    base = ROOF_BASE
    for x in np.arange(x0, x1, 12):
        c.polygon([(x, base - 26), (x + 12, base - 36), (x + 12, base - 26)], fill=140, outline=70, width=0.6)
        c.rect(x, base - 26, x + 12, base, fill=178, outline=100, width=0.5)
        hatch(c, x, base - 26, x + 12, base, 3.0, 150)
        if rng.uniform() < 0.75:
            c.rect(x + 2, base - 21, x + 10, base - 17, fill=rng.uniform(20, 90))


def bridge(c, x0, x1, deck):
    """A truss bridge crossing the middle distance, car lights on its deck."""
    c.rect(x0, deck, x1, deck + 4, fill=130, outline=50, width=0.7)
    c.line([(x0, deck - 14), (x1, deck - 14)], 50, 0.8)
    for x in np.arange(x0, x1, 10):
        c.line([(x, deck), (x + 5, deck - 14)], 80, 0.6)
        c.line([(x + 5, deck - 14), (x + 10, deck)], 80, 0.6)
    for x in np.arange(x0 + 20, x1, 40):
        c.rect(x - 3, deck + 4, x + 3, ROOF_BASE, fill=165, outline=90, width=0.5)
        hatch(c, x - 3, deck + 4, x + 3, ROOF_BASE, 2.0, 120)
    for x in np.arange(x0 + 7, x1 - 10, 23):
        c.line([(x, deck - 1.2), (x + 6, deck - 1.2)], 15, 0.9)


def viaduct(c, rng, x0, x1, deck):
    """A brick viaduct carrying the other line, its arches open on lit yards."""
    c.rect(x0, deck, x1, ROOF_BASE, fill=170, outline=60, width=0.7)
    c.rect(x0, deck - 3, x1, deck, fill=120)
    for x in np.arange(x0 + 3, x1 - 14, 17):
        c.rect(x, deck + 9, x + 12, ROOF_BASE, fill=225)
        c.ellipse(x + 6, deck + 9, 6, 5, fill=225)
        if rng.uniform() < 0.5:
            c.ellipse(x + 6, deck + 13, 1.2, 1.2, fill=20)
        c.line([(x, ROOF_BASE), (x, deck + 9)], 90, 0.5)
        c.line([(x + 12, ROOF_BASE), (x + 12, deck + 9)], 90, 0.5)
    for y in np.arange(deck + 3, ROOF_BASE, 3):
        c.line([(x0, y), (x1, y)], 150, 0.3)
    for x in np.arange(x0, x1, 9):
        c.line([(x, deck - 3), (x, deck - 8)], 80, 0.4)
    c.line([(x0, deck - 7), (x1, deck - 7)], 80, 0.5)


def gantry(c, x0, x1, y, base):
    """A signal gantry over the tracks, one lamp lit on each head."""
    for px in (x0, x1):
        c.rect(px - 1.5, y, px + 1.5, base, fill=70)
    c.rect(x0, y, x1, y + 5, fill=150, outline=40, width=0.7)
    for x in np.arange(x0, x1, 5):
        c.line([(x, y), (x + 5, y + 5)], 90, 0.4)
    for k, sx in enumerate(np.linspace(x0 + 10, x1 - 10, 3)):
        c.rect(sx - 3, y + 5, sx + 3, y + 20, fill=60)
        for j in range(3):
            c.ellipse(sx, y + 8 + j * 4.5, 1.6, 1.6, fill=0 if j == k else 130)


def embankment(c, rng):
    c.rect(0, ROOF_BASE, WIDTH, 200, fill=236)
    for _ in range(700):
        x, y = rng.uniform(0, WIDTH), rng.uniform(153, 167)
        c.line([(x, y), (x + 3, y - 4)], rng.uniform(110, 190), 0.4)
    # Bushes along the bank, scribbled.
    for _ in range(36):
        x, r = rng.uniform(0, WIDTH), rng.uniform(3, 8)
        for j in range(5):
            c.ellipse(x + rng.uniform(-r, r), 156 + rng.uniform(-2, 3), r * 0.6, r * 0.45,
                      outline=rng.uniform(80, 150), width=0.4)
    c.line([(0, 157), (WIDTH, 157)], 90, 0.5)
    c.line([(0, 161), (WIDTH, 161)], 90, 0.5)
    for x in np.arange(0, WIDTH, 7.5):
        c.line([(x, 154), (x, 164)], 70, 0.6)


def tracks(c, rng):
    # Ballast, smeared by speed.
    for _ in range(800):
        x, y = rng.uniform(0, WIDTH), rng.uniform(166, 200)
        c.line([(x, y), (x + rng.uniform(3, 16), y)], rng.uniform(90, 215), 0.5)
    for rail in (171, 177):
        c.line([(0, rail), (WIDTH, rail)], 20, 1.3)
    for x in np.arange(0, WIDTH, 4.6):
        c.rect(x, 178.5, x + 2.2, 181.5, fill=110)
    for rail in (189, 196):
        c.line([(0, rail), (WIDTH, rail)], 30, 1.1)


def catenary(c):
    """Our own line's masts, passing close: tall and dark, with the contact
    wire and the sagging messenger wire strung between them."""
    masts = np.arange(0, WIDTH, WIDTH / 4) + 40
    for mx in masts:
        c.rect(mx - 1.4, 28, mx + 1.4, 200, fill=45)
        c.line([(mx, 30), (mx + 22, 34)], 50, 0.9)
        c.line([(mx, 42), (mx + 22, 34)], 70, 0.6)
        c.line([(mx + 18, 34), (mx + 18, 40)], 80, 0.5)
    for a, b in zip(masts, list(masts[1:]) + [masts[0] + WIDTH]):
        pts = [(a + 18 + (b - a) * t, 31 + 6 * 4 * t * (1 - t)) for t in np.linspace(0, 1, 80)]
        c.line(pts, 100, 0.5)
        c.line([(a + 18, 40), (b + 18, 40)], 80, 0.45)
        for t in np.linspace(0.1, 0.9, 5):
            x = a + 18 + (b - a) * t
            c.line([(x, 31 + 6 * 4 * t * (1 - t)), (x, 40)], 150, 0.3)


def window_edge(c):
    """The carriage window's upper edge: one pencil line along row 0. At low
    music levels the show's column pattern reads little but the first entries
    of the panorama (entry 0 at level 0), so this line, bright in the
    negative, is what the quiet passages draw with; one row of it keeps the
    paper's share and the light top."""
    c.rect(0, 0, WIDTH, 0.75, fill=EDGE_TONE)   # the last subpixel row is row 0's


def raw_drawing(rng):
    c = draw.Canvas(WIDTH, HEIGHT, scale=4, wrap=True)
    sky(c, rng)
    window_edge(c)
    haze(c, rng)
    towers(c, rng)
    blocks(c, rng)
    neon_sign(c, 400, 62)
    tv_tower(c, 596)
    bridge(c, 360, 540, 118)
    gasometer(c, 110, 34, 58)
    crane(c, 290, 52, 38, 70)
    chimney(c, rng, 470, 58)
    chimney(c, rng, 488, 72)
    pylons = [pylon(c, x, 66) for x in (220, 640, 840)]
    power_lines(c, pylons)
    water_tower(c, 760)
    sheds(c, rng, 580, 700)
    sheds(c, rng, 0, 60)
    viaduct(c, rng, 650, 897 + 40, 124)
    gantry(c, 150, 230, 96, 170)
    embankment(c, rng)
    tracks(c, rng)
    catenary(c)
    return c.array()


MEAN = 194.0
KNEE = 192.0
# The paper is never quite white: after the show's inversion the night sky is
# never quite black but holds the city's glow. The caption band lights its
# letters from this picture turned round, and where the letters met clean
# sky they went out, so no caption read whole.
HAZE = 32


def tone(a, rng):
    """Pencil grain on the drawing (not on the clear sky), stretched so the
    darkest stroke is 0 and clean paper stays 255, then a curve on the
    strokes only (below KNEE) that sets the mean grey the mix was balanced
    for; paper and pale walls keep their greys."""
    grain = np.abs(rng.normal(0, 6.0, a.shape))
    a = np.where(a < 250, a - grain, a)
    lo = a.min()
    a = (a - lo) * 255.0 / (255.0 - lo)
    dark = a < KNEE
    g0, g1 = 0.25, 4.0
    for _ in range(60):
        g = 0.5 * (g0 + g1)
        b = np.where(dark, KNEE * (a / KNEE) ** g, a)
        if np.rint(b).mean() > MEAN:
            g0 = g
        else:
            g1 = g
    return np.where(dark, KNEE * (a / KNEE) ** g0, a)


def pixels():
    rng = np.random.RandomState(SEED)
    a = np.minimum(tone(raw_drawing(rng), rng), 255.0 - HAZE)
    # Entry 0, the window edge's corner: the level-scaled mix of loud frames
    # adds it to every pixel, and in silence the column pattern draws nothing
    # else, so it is the darkest pencil there is (the brightest in the show).
    a[0, 0] = 0
    return draw.to_bytes(a)
