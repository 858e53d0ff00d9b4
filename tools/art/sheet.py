"""A contact sheet of every asset, for people: the panorama as stored and
as the show sees it (inverted), the glow, the cards, the ribbon's two
visible windows and its whole line, the 38 caption strips and the icon.
Not committed; written wherever the command line says.
"""
import numpy as np
from PIL import Image, ImageDraw

import draw

GROUND = (70, 74, 82)
INK = (235, 235, 235)
GAP = 12
LABEL = 16


def _grey(a):
    return Image.fromarray(np.asarray(a, dtype=np.uint8)).convert('RGB')


def write(path, panorama, glow, cards, ribbon, strips, icon_rgb):
    width = 3 * GAP + 2 * 897
    label_font = draw.font('DejaVuSans', 11)
    items = []     # (image, label, x, y)
    y = GAP

    def add(img, label, x, y):
        items.append((img, label, x, y))

    add(_grey(panorama), 'panorama 897 x 200 (as stored)', GAP, y)
    add(_grey(255 - panorama), 'panorama as the show reads it (inverted)', GAP + 897 + GAP, y)
    y += 200 + LABEL + GAP
    for k, (img, name) in enumerate([(glow, 'glow'), (cards[0], 'card 1'), (cards[1], 'card 2'), (cards[2], 'card 3')]):
        add(_grey(img), name, GAP + k * (320 + GAP), y)
    add(Image.fromarray(icon_rgb).resize((128, 128), Image.NEAREST), 'icon (x4)', GAP + 4 * (320 + GAP), y)
    y += 200 + LABEL + GAP
    add(_grey(ribbon[170:200, 0:320]), 'ribbon window at column 0 (rows 170-199)', GAP, y)
    add(_grey(ribbon[170:200, 2048:2368]), 'ribbon window at column 2048', GAP + 320 + GAP, y)
    y += 30 + LABEL + GAP
    for half in range(2):
        add(_grey(ribbon[178:200, half * 1600:(half + 1) * 1600]),
            'ribbon columns %d-%d' % (half * 1600, half * 1600 + 1599), GAP, y)
        y += 22 + LABEL + GAP
    for k, s in enumerate(strips):
        col, row = k % 4, k // 4
        add(_grey(s), 'strip %d' % k, GAP + col * (320 + GAP), y + row * (30 + LABEL + 4))
    y += 10 * (30 + LABEL + 4) + GAP

    sheet = Image.new('RGB', (width, y), GROUND)
    d = ImageDraw.Draw(sheet)
    for img, label, x, iy in items:
        d.text((x, iy), label, fill=INK, font=label_font)
        sheet.paste(img, (x, iy + LABEL))
    sheet.save(path, optimize=False)
