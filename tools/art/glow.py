"""The glow: a loose oval ring of short bright streaks on black, like a
lamp's halo seen through a wet train window. The show turns it slowly about
the picture's centre and mixes it under everything else.

Brightest towards the upper left, where the light comes from; largest
value 217; the streaks stay inside columns 103-232 and rows 42-136.
"""
import numpy as np

import draw

WIDTH, HEIGHT = 320, 200
SEED = 4217
PEAK = 217
CX, CY = 167.5, 89.0       # the ring's centre
RX, RY = 56.5, 40.5        # its mean half-axes
STREAKS = 58


def pixels():
    rng = np.random.RandomState(SEED)
    c = draw.Canvas(WIDTH, HEIGHT, scale=8, ground=0)
    light = np.array([-1.0, -1.0]) / np.sqrt(2.0)      # towards the upper left
    for k in range(STREAKS):
        a = 2 * np.pi * (k + rng.uniform(-0.3, 0.3)) / STREAKS
        r = rng.uniform(0.88, 1.1)
        ux, uy = np.cos(a), np.sin(a)
        x, y = CX + RX * r * ux, CY + RY * r * uy
        # Mostly along the ring, some tilted towards the centre like rays.
        tilt = rng.uniform(-0.6, 0.6) + (np.pi / 2 if rng.uniform() < 0.25 else 0.0)
        tx, ty = -uy * RX, ux * RY
        norm = np.hypot(tx, ty)
        dx, dy = tx / norm, ty / norm
        dx, dy = dx * np.cos(tilt) - dy * np.sin(tilt), dx * np.sin(tilt) + dy * np.cos(tilt)
        half = rng.uniform(2.5, 5.0)
        facing = 0.5 * (1.0 + ux * light[0] + uy * light[1])      # 1 at upper left, 0 opposite
        tone = 255 * (0.3 + 0.7 * facing ** 1.5) * rng.uniform(0.8, 1.0)
        c.line([(x - dx * half, y - dy * half), (x + dx * half, y + dy * half)], tone, width=0.9)
    a = c.array()
    a = a * (PEAK / a.max())
    return draw.to_bytes(a)
