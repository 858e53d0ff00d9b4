"""Writes 8-bit grey PCX files in the one form the show embeds.

Version 5, one plane, run-length coded, 256-entry grey palette. Runs never
use a count of 0, never cross a line end and are at most 63 long, so any
reader that decodes line by line or as one stream gets the same bytes.
Not supported: other depths, several planes, colour palettes, reading.
"""
import struct

import numpy as np

MAX_RUN = 63


def header(width, height, bytes_per_line, dpi, grey_header_palette):
    """The 128-byte header. The header palette is either all zero or 16 grey
    triples descending from (15, 15, 15) to (0, 0, 0)."""
    palette = bytearray(48)
    if grey_header_palette:
        for i in range(16):
            palette[3 * i:3 * i + 3] = bytes([15 - i] * 3)
    head = struct.pack('<BBBBHHHHHH', 10, 5, 1, 8, 0, 0, width - 1, height - 1, dpi, dpi)
    head += bytes(palette)
    head += struct.pack('<BBHHHH', 0, 1, bytes_per_line, 2, 0, 0)
    head += bytes(54)
    assert len(head) == 128
    return head


def encode_line(line, breaks=()):
    """Run-length codes for one line of bytes. A run also ends at every
    position in breaks, so a reader that stops there stops between codes."""
    out = bytearray()
    n = len(line)
    i = 0
    stops = sorted(set(b for b in breaks if 0 < b < n)) + [n]
    for stop in stops:
        while i < stop:
            v = int(line[i])
            j = i + 1
            while j < stop and j - i < MAX_RUN and line[j] == v:
                j += 1
            count = j - i
            if count == 1 and v < 192:
                out.append(v)
            else:
                out += bytes((192 + count, v))
            i = j
    return out


def encode(pixels, bytes_per_line=None, extra_byte=0, dpi=72, grey_header_palette=True,
           last_line_break=None):
    """A whole PCX file for a 2-D uint8 array. When bytes_per_line is wider
    than the image, each line is padded with extra_byte. last_line_break
    forces a code boundary at that column of the last line."""
    pixels = np.asarray(pixels, dtype=np.uint8)
    height, width = pixels.shape
    bpl = bytes_per_line or width
    data = bytearray(header(width, height, bpl, dpi, grey_header_palette))
    for y in range(height):
        line = bytes(pixels[y]) + bytes([extra_byte] * (bpl - width))
        breaks = (last_line_break,) if (y == height - 1 and last_line_break) else ()
        data += encode_line(line, breaks)
    data.append(12)
    for i in range(256):
        data += bytes((i, i, i))
    return bytes(data)
