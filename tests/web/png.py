"""Reads the 8-bit, non-interlaced RGB or RGBA PNGs that the browsers'
screenshots are, into rows of (r, g, b) tuples: enough to measure a picture
without an imaging library."""
import io
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgb(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def lit_box(rows, floor=8):
    """The box (x0, y0, x1, y1), ends excluded, of the pixels with a channel
    over `floor`; None when there is none."""
    ys = [y for y, row in enumerate(rows) if any(max(p) > floor for p in row)]
    if not ys:
        return None
    xs = [x for x in range(len(rows[0])) if any(max(rows[y][x]) > floor for y in ys)]
    return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1


def crop(rows, box):
    x0, y0, x1, y1 = box
    return [row[x0:x1] for row in rows[y0:y1]]


def mean_brightness(rows):
    """Mean of (r + g + b) / 3 over every pixel, 0 to 255."""
    total = sum(r + g + b for row in rows for r, g, b in row)
    return total / (3 * len(rows) * len(rows[0]))


def differing_share(a, b, threshold=24):
    """The share of pixels whose colour moved by more than `threshold` in any
    channel between two pictures of one size."""
    moved = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb)
                if max(abs(x - y) for x, y in zip(pa, pb)) > threshold)
    return moved / (len(a) * len(a[0]))



def shrunk_rows(data, width):
    """A PNG's pixels scaled down to `width` pixels wide (the height in
    proportion, each pixel the mean of the block it covers), as rows: for a
    full-size screenshot, too large to read here in good time (12 s for a
    1366 x 768 one), so Pillow decodes and scales it."""
    try:
        from PIL import Image
    except ImportError as missing:
        raise RuntimeError("python3-pil is not installed (apt-get install python3-pil)") from missing
    image = Image.open(io.BytesIO(data)).convert("RGB")
    if image.width > width:
        image = image.resize((width, max(1, round(image.height * width / image.width))), Image.BOX)
    pixels = list(image.getdata())
    return [pixels[y * image.width:(y + 1) * image.width] for y in range(image.height)]
