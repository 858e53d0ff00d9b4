#!/usr/bin/python3
"""shot_stats.py A.png B.png X Y W H [PW PH]: what two screenshots of the
show, taken a moment apart, say about its picture, the box at X,Y of W x H
pixels where a PW x PH picture (320 x 200 unless given) is scaled, as shell
assignments:
  brightest, colours    A's brightest grey level (0..1) and colours in the box
  changed               pixels of the box that differ between A and B
  bars                  the brightest grey level outside the box (0..1)
  split_x, split_y      of the neighbouring pixels that differ in the box, the
                        share that are pixels 2k and 2k+1 of the box (across,
                        and down): about one half when the picture is drawn
                        at the output's own pixels, 0 when it was drawn at
                        half size and doubled by the compositor
  smear_x, smear_y      of the neighbouring pixels of the box that lie inside
                        one picture pixel (which the scaler makes equal), the
                        share that differ (across, and down): 0 when the
                        scaler's picture is shown as it is, more when the
                        compositor resampled a smaller one smoothly
  size                  A's size, WxH"""
import sys

import numpy as np
from PIL import Image


def main():
    a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
    b = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    grey = a.max(axis=2) / 255.0
    box = a[y:y + h, x:x + w]
    words = (box[..., 0] << 16) | (box[..., 1] << 8) | box[..., 2]
    outside = grey.copy()
    outside[y:y + h, x:x + w] = 0
    changed = int(np.any(a[y:y + h, x:x + w] != b[y:y + h, x:x + w], axis=2).sum())

    def split(axis):
        d = np.diff(words, axis=axis) != 0  # d[i]: pixel i against pixel i + 1
        d = d if axis == 1 else d.T
        inside_pairs = d[:, 0::2].sum()  # 2k against 2k+1
        return inside_pairs / max(1, d.sum())

    def smear(axis, picture):
        length = words.shape[1 - axis]
        j = np.arange(length - 1)
        # Box pixels j and j + 1 both lie inside picture pixel j * picture // length.
        inside = j * picture // length == ((j + 2) * picture - 1) // length
        d = np.diff(words, axis=1 - axis) != 0
        d = d if axis == 0 else d.T
        return d[:, inside].sum() / max(1, d[:, inside].size)

    pw, ph = (int(v) for v in sys.argv[7:9]) if len(sys.argv) > 8 else (320, 200)
    print(f"smear_x={smear(0, pw):.4f} smear_y={smear(1, ph):.4f} ", end="")
    print(f"brightest={grey[y:y + h, x:x + w].max():.3f} colours={len(np.unique(words))} changed={changed} "
          f"bars={outside.max():.3f} split_x={split(1):.3f} split_y={split(0):.3f} size={a.shape[1]}x{a.shape[0]}")


main()
