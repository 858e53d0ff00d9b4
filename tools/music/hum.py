#!/usr/bin/python3
"""The train's hum: a steady buzz under the whole piece, 17 partials at
exactly 7 to 23 times 44,100/2048 Hz (151 to 495 Hz), written as raw 32-bit
float stereo at 44,100 Hz.

Why it is there: the show lights each row of its caption band by one
spectrum bin of the music (rows 6 to 21, where the caption's letters are, by
bins 7 to 22 of its 2048-point analysis). Bass notes and chords fill those
bins unevenly, a few bright and most nearly empty, so a caption came out in
dark and overbright stripes that nobody could read. A partial centred on
each of those bins gives every row a steady share.

The partials repeat every 2048 samples, so every analysis window sees the
same magnitudes, up to the window's spill between neighbouring bins; their
phases (pi k^2 / 2) put each bin's two neighbours a quarter turn from it,
so that spill moves a bin by at most 41 % and never cancels it. Those phases
give the buzz a peak four times its RMS, and the show's loud threshold reads
the left channel's peak: so the left channel carries a quarter of the hum
and the right the rest, which leaves the analysis (of both channels' mean)
the whole of it and the loud threshold nearly untouched.

Usage: hum.py OUT.raw FRAMES AMPLITUDE   (AMPLITUDE of each partial in the
channels' mean, 0..1)
"""
import sys

import numpy as np

RATE = 44100
N = 2048                  # the show's analysis length
PARTIALS = range(7, 24)   # bins 7..22 steady, 23 half
FADE_IN_S = 3.0
LEFT = 0.5                # of the mean's amplitude; the right has 2 - LEFT


def hum(frames, amplitude):
    period = np.zeros(N)
    n = np.arange(N)
    for k in PARTIALS:
        period += np.cos(2 * np.pi * k * n / N + np.pi * k * k / 2)
    period *= amplitude
    out = np.tile(period, frames // N + 1)[:frames]
    fade = int(FADE_IN_S * RATE)
    out[:fade] *= np.linspace(0.0, 1.0, fade)
    return out


def main():
    path, frames, amplitude = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    mono = hum(frames, amplitude).astype(np.float32)
    np.stack([LEFT * mono, (2.0 - LEFT) * mono], axis=1).astype(np.float32).tofile(path)


if __name__ == '__main__':
    main()
