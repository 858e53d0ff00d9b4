#!/usr/bin/env python3
"""Compares two signals files of kx52-capture --signals-out (Linux's, and
the web or Windows build's):
the same number of frames, the same elapsed times and Down presses, each
channel of the level word within LEVEL_STEPS, each spectrum value within
SPECTRUM_TOLERANCE of the native one, relative to the larger of 1 and its
size. Prints the largest differences seen; exits 1 when one is too large.
wasm's libvorbis and FFTW, and the Windows build's FFTW, round in the last
bits otherwise than native's (measured: under 1e-6 relative, the level never
moved); a wrong window, bin or time would be off by far more than the
tolerance."""
import sys

import numpy as np

LEVEL_STEPS = 1
SPECTRUM_TOLERANCE = 1e-5

RECORD = np.dtype([("elapsed", "<i4"), ("level", "<u4"), ("spectrum", "<f4", 1024), ("downs", "<u4")])


def main(native_path, web_path):
    native = np.fromfile(native_path, RECORD)
    web = np.fromfile(web_path, RECORD)
    if len(native) != len(web) or len(native) == 0:
        print(f"FAIL: {len(native)} native frames, {len(web)} web frames")
        return 1
    failed = False
    for field in ("elapsed", "downs"):
        bad = np.flatnonzero(native[field] != web[field])
        if len(bad):
            print(f"FAIL: {field} differs on {len(bad)} frames, the first is frame {bad[0]}")
            failed = True
    steps = 0
    for shift in (0, 16):
        a = (native["level"] >> shift & 0xFFFF).astype(np.int64)
        b = (web["level"] >> shift & 0xFFFF).astype(np.int64)
        steps = max(steps, int(np.abs(a - b).max()))
    a = native["spectrum"].astype(np.float64)
    b = web["spectrum"].astype(np.float64)
    diff = np.abs(a - b)
    relative = diff / np.maximum(1.0, np.abs(a))
    worst = np.unravel_index(np.argmax(relative), relative.shape)
    print(f"{len(native)} frames; level: largest difference {steps} steps "
          f"({int(np.count_nonzero(native['level'] != web['level']))} frames differ); "
          f"spectrum: largest difference {diff.max():.3g}, relative {relative.max():.3g} "
          f"(frame {worst[0]}, bin {worst[1]}), {int(np.count_nonzero(diff))} of {diff.size} values differ")
    if steps > LEVEL_STEPS:
        print(f"FAIL: a level differs by more than {LEVEL_STEPS} steps")
        failed = True
    if relative.max() > SPECTRUM_TOLERANCE:
        print(f"FAIL: a spectrum value differs by more than {SPECTRUM_TOLERANCE} (relative)")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
