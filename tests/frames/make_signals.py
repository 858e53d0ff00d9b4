#!/usr/bin/env python3
"""Writes a signals file for kx52-capture --signals-in: FRAMES records of
varied signals, the same bytes for the same arguments.

Each record: int32 elapsed ms, uint32 level word, 1024 float32 spectrum,
uint32 Down presses after the frame (little-endian). The frames walk through
the whole show's time in uneven steps, across both blink offsets; the level
covers 0 to 450 (quiet and loud frames, both mix variants, junk in the high
16 bits); Down presses step the card selector through all of 0 to 4; the
spectrum has zeros, small and large magnitudes."""
import random
import struct
import sys


def records(frames, seed=52):
    rng = random.Random(seed)
    elapsed = 0
    for k in range(frames):
        # About 334 s over the run, in steps that land on both sides of
        # every 2048 ms boundary.
        elapsed += rng.choice((1, 16, 17, 111, 2047, 2048)) if k % 7 else rng.randrange(0, 300)
        level = (k * 37) % 451 if k % 3 else rng.randrange(0, 451)
        word = level | (rng.randrange(0, 65536) << 16)
        spectrum = [0.0] * 1024
        for i in range(1024):
            r = rng.random()
            spectrum[i] = 0.0 if r < 0.2 else rng.random() * (1.0 if r < 0.8 else 60.0)
        downs = rng.choice((0, 0, 0, 1, 2, 3, 5))
        yield struct.pack("<iI1024fI", elapsed % 340000, word, *spectrum, downs)


def main():
    frames = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        for rec in records(frames):
            out.write(rec)


if __name__ == "__main__":
    main()
