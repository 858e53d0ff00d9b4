#!/usr/bin/python3
"""Writes the show's 44 PCX images and its icon, the same bytes on every run.
The icon also comes as PNG files for the desktop's icon theme.

    /usr/bin/python3 tools/art/make_art.py src/assets/art [--sheet sheet.png]

Needs python3-pil, python3-numpy and fonts-dejavu-core/-extra (Debian).
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True      # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import captions  # noqa: E402
import cards  # noqa: E402
import glow  # noqa: E402
import icon  # noqa: E402
import panorama  # noqa: E402
import pcx  # noqa: E402
import ribbon  # noqa: E402
import sheet  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('outdir', help='folder for the .pcx files, kx52.ico and its PNG forms')
    ap.add_argument('--sheet', help='also write a contact sheet PNG here')
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)

    pano = panorama.pixels()
    gl = glow.pixels()
    cs = cards.cards()
    rib = ribbon.pixels()
    strips = captions.strips()
    idx = icon.indices()

    files = {
        # 898 bytes a line with 252 in the extra byte, 151 dpi, no header
        # palette; the last line breaks its runs where the show's decode of
        # 897 x 200 entries stops (column 698 of row 199).
        'panorama.pcx': pcx.encode(pano, bytes_per_line=898, extra_byte=252, dpi=151,
                                   grey_header_palette=False, last_line_break=698),
        'glow.pcx': pcx.encode(gl),
        'card1.pcx': pcx.encode(cs[0]),
        'card2.pcx': pcx.encode(cs[1]),
        'card3.pcx': pcx.encode(cs[2]),
        'ribbon.pcx': pcx.encode(rib),
        'kx52.ico': icon.ico(idx),
        'kx52-32.png': icon.png(icon.rgb(idx)),
        'kx52-256.png': icon.png(icon.large(256)),
    }
    for k, s in enumerate(strips):
        files['strip%02d.pcx' % k] = pcx.encode(s)
    for name, data in files.items():
        with open(os.path.join(args.outdir, name), 'wb') as f:
            f.write(data)
    if args.sheet:
        sheet.write(args.sheet, pano, gl, cs, rib, strips, icon.rgb(idx))


if __name__ == '__main__':
    main()
