#!/usr/bin/env python3
"""Reads raw 320x200 frames of 32-bit pixels from standard input and prints
one SHA-256 per frame, then the number of frames and bytes."""
import hashlib
import sys

FRAME = 320 * 200 * 4
count = total = 0
stream = sys.stdin.buffer
while True:
    frame = stream.read(FRAME)
    if not frame:
        break
    total += len(frame)
    if len(frame) != FRAME:
        print(f"partial frame of {len(frame)} bytes")
        break
    print(hashlib.sha256(frame).hexdigest())
    count += 1
print(f"{count} frames, {total} bytes")
