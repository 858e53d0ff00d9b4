#!/usr/bin/python3
"""How the show looks: renders the whole show offline with its music through
kx52-capture (the same signals and renderer as the show) and measures every
frame.

Per 10-second window and over the whole show it prints
  median  the median over frames of the frame's mean luma (rows 30 to 199,
          Rec. 709 weights on the 0..255 channel values);
  dark    the share of frames whose mean luma is below 6;
  flood   the share of frames in which more than half of those pixels are
          one saturated colour: a pixel is saturated when its brightest
          channel is at least 96 and its HSV saturation (max - min) / max is
          at least 0.75, and its colour is the nearest of the six hues red,
          yellow, green, cyan, blue, magenta (HSV hue in 60-degree sectors);
  level   the mean music level (0..128) and the share of loud frames (> 35).

--strip writes a film strip (a frame every 2 s, with time marks), --plot a
plot of luma over time beside the music's level, --check exits 1 unless the
show meets its targets.

Usage: look.py [--capture PATH] [--music FILE] [--signals-in FILE]
               [--strip PNG] [--plot PNG] [--thumb W] [--check]
"""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np

W, H = 320, 200
FRAME_BYTES = W * H * 4
TOP = 30                  # rows 0..29 are the caption band
SHOW_S = 334.0
WINDOW_S = 10
DARK = 6.0
LOUD = 35
SAT_MIN_VALUE = 96
SAT_MIN_SATURATION = 0.75
SIGNALS_RECORD = 4 + 4 + 4 * 1024 + 4
COLOURS = ('red', 'yellow', 'green', 'cyan', 'blue', 'magenta')

# Targets over the whole show at 60 frames a second.
MEDIAN_RANGE = (18.0, 50.0)
DARK_MAX = 0.10
FLOOD_MAX = 0.03
WINDOW_MEDIAN_MIN = 10.0
CHECKED_WINDOWS = range(1, 32)   # 0:10 to 5:20; the first and last may fade


def measure(frames):
    """Mean luma and flooded flag of each frame of a (n, 200, 320) block."""
    n = frames.shape[0]
    chans = frames[:, TOP:, :].view(np.uint8).reshape(n, -1, 4)
    pixels = chans.shape[1]
    b, g, r = (chans[:, :, i].astype(np.int16) for i in range(3))
    # Luma is linear in the channels: the frame's mean luma is the weighted
    # sum of its channel means.
    mean = [c.sum(axis=1, dtype=np.int64) / pixels for c in (r, g, b)]
    luma = 0.2126 * mean[0] + 0.7152 * mean[1] + 0.0722 * mean[2]
    # The HSV hue rounded to the nearest sixth of a turn is the brightest
    # channel's primary unless the middle channel is at least halfway from the
    # lowest to the brightest, then the secondary between those two.
    hi = np.maximum(np.maximum(r, g), b)
    lo = np.minimum(np.minimum(r, g), b)
    chroma = hi - lo
    saturated = (hi >= SAT_MIN_VALUE) & (4 * chroma >= round(4 * SAT_MIN_SATURATION) * hi)
    secondary = 2 * ((r + g + b) - hi - 2 * lo) >= chroma
    primary = saturated & ~secondary
    secondary &= saturated
    flooded = np.zeros(n, dtype=np.int8)   # 0, or 1 + the colour's index in COLOURS
    for i, mask in enumerate((primary & (r == hi), secondary & (b == lo), primary & (g == hi),
                              secondary & (r == lo), primary & (b == hi), secondary & (g == lo))):
        flooded[mask.sum(axis=1) > pixels // 2] = i + 1
    return luma, flooded


def read_levels(path):
    """The music level (low 16 bits of the level word) of every recorded frame."""
    data = np.fromfile(path, dtype=np.uint8)
    if data.size % SIGNALS_RECORD:
        sys.exit(f"look: {path} is not a whole number of signal records")
    words = data.reshape(-1, SIGNALS_RECORD)[:, 4:8].copy().view('<u4').ravel()
    return (words & 0xFFFF).astype(np.int32)


def scaled_signals(path, factor, out):
    data = np.fromfile(path, dtype=np.uint8)
    if data.size % SIGNALS_RECORD:
        sys.exit(f"look: {path} is not a whole number of signal records")
    records = data.reshape(-1, SIGNALS_RECORD)
    spectrum = records[:, 8:8 + 4096].copy().view('<f4')
    records[:, 8:8 + 4096] = (spectrum * np.float32(factor)).view(np.uint8)
    records.tofile(out)
    return out


def label(img, x, y, text):
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    d.rectangle([x, y, x + 6 * len(text) + 3, y + 11], fill=(0, 0, 0))
    d.text((x + 2, y), text, fill=(255, 255, 0))


def film_strip(thumbs, times, thumb_w, path):
    from PIL import Image
    th = thumb_w * H // W
    cols = 10
    rows = (len(thumbs) + cols - 1) // cols
    gap = 2
    sheet = Image.new('RGB', (cols * (thumb_w + gap) + gap, rows * (th + gap) + gap), (40, 40, 40))
    for i, (frame, t) in enumerate(zip(thumbs, times)):
        rgb = np.stack([(frame >> 16) & 0xFF, (frame >> 8) & 0xFF, frame & 0xFF], axis=-1).astype(np.uint8)
        img = Image.fromarray(rgb, 'RGB')
        if thumb_w != W:
            img = img.resize((thumb_w, th), Image.BOX)
        x, y = gap + (i % cols) * (thumb_w + gap), gap + (i // cols) * (th + gap)
        sheet.paste(img, (x, y))
        label(sheet, x, y + th - 12, f"{int(t) // 60}:{int(t) % 60:02d}")
    sheet.save(path)


def plot(luma, levels, fps, path):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    t = np.arange(len(luma)) / fps
    second = max(1, fps)
    def smooth(v):
        k = np.ones(second) / second
        return np.convolve(v, k, mode='same')
    fig, (a, b) = plt.subplots(2, 1, figsize=(14, 6), sharex=True)
    a.plot(t, luma, lw=0.3, color='0.7', label='frame')
    a.plot(t, smooth(luma), lw=1.0, color='C0', label='1 s mean')
    a.axhline(DARK, color='C3', lw=0.8, ls='--', label=f'dark ({DARK:g})')
    a.set_ylabel('mean luma, rows 30-199')
    a.set_ylim(0, max(60.0, float(np.percentile(luma, 99.5)) * 1.1))
    a.legend(loc='upper right', fontsize=8)
    n = min(len(levels), len(t))
    b.plot(t[:n], levels[:n], lw=0.3, color='0.7', label='frame')
    b.plot(t[:n], smooth(levels[:n].astype(float)), lw=1.0, color='C2', label='1 s mean')
    b.axhline(LOUD, color='C3', lw=0.8, ls='--', label=f'loud (> {LOUD})')
    b.set_ylabel('music level (0-128)')
    b.set_xlabel('show time, s')
    b.legend(loc='upper right', fontsize=8)
    for ax in (a, b):
        ax.set_xticks(np.arange(0, SHOW_S + 1, 30))
        ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def render(args, signals_path):
    cmd = [args.capture, '--music', args.music, '--fps', str(args.fps), '--raw-out', '-']
    if args.signals_in:
        cmd += ['--signals-in', args.signals_in]
    else:
        cmd += ['--signals-out', signals_path]
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    block = max(1, args.fps)
    buf = bytearray(FRAME_BYTES * block)
    lumas, floods, thumbs, times = [], [], [], []
    index = 0
    every = 2 * args.fps
    while True:
        view = memoryview(buf)
        got = 0
        while got < len(buf):
            n = proc.stdout.readinto(view[got:])
            if not n:
                break
            got += n
        whole = got // FRAME_BYTES
        if whole:
            frames = np.frombuffer(buf, dtype='<u4', count=whole * W * H).reshape(whole, H, W)
            luma, flooded = measure(frames)
            lumas.append(luma)
            floods.append(flooded)
            for i in range(whole):
                if (index + i) % every == 0:
                    thumbs.append(frames[i].copy())
                    times.append((index + i) / args.fps)
            index += whole
        if got < len(buf):
            break
    if proc.wait() != 0:
        sys.exit(f"look: {args.capture} failed with status {proc.returncode}")
    if not lumas:
        sys.exit("look: no frames")
    return np.concatenate(lumas), np.concatenate(floods), thumbs, times


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--capture', default='build/kx52-capture')
    p.add_argument('--music', default='data/kx52.ogg')
    p.add_argument('--signals-in', help='replay recorded signals instead of analysing the music')
    p.add_argument('--signals-out', help='keep the analysed signals in this file (not with --signals-in)')
    p.add_argument('--spectrum-scale', type=float,
                   help='multiply the replayed spectrum by this factor (to study gains; needs --signals-in)')
    p.add_argument('--fps', type=int, default=60)
    p.add_argument('--strip', help='film strip PNG')
    p.add_argument('--thumb', type=int, default=160, help='film strip frame width (default 160)')
    p.add_argument('--plot', help='luma and level plot PNG')
    p.add_argument('--check', action='store_true', help='exit 1 unless the targets hold')
    args = p.parse_args()

    if args.spectrum_scale is not None and not args.signals_in:
        p.error('--spectrum-scale needs --signals-in')
    with tempfile.TemporaryDirectory() as tmp:
        signals = args.signals_out or os.path.join(tmp, 'signals.bin')
        if args.spectrum_scale is not None:
            args.signals_in = scaled_signals(args.signals_in, args.spectrum_scale, os.path.join(tmp, 'scaled.bin'))
        luma, flooded, thumbs, times = render(args, signals)
        levels = read_levels(args.signals_in or signals)

    fps = args.fps
    colour = flooded
    flooded = colour > 0
    dark = luma < DARK
    loud = levels > LOUD
    print("window     median  dark%  flood%  level  loud%")
    medians = {}
    for w in range(int(np.ceil(len(luma) / (WINDOW_S * fps)))):
        s = slice(w * WINDOW_S * fps, (w + 1) * WINDOW_S * fps)
        medians[w] = float(np.median(luma[s]))
        lv = levels[s]
        print(f"{w * WINDOW_S // 60}:{w * WINDOW_S % 60:02d}-{(w + 1) * WINDOW_S // 60}:{(w + 1) * WINDOW_S % 60:02d}"
              f"  {medians[w]:6.1f}  {100 * dark[s].mean():5.1f}  {100 * flooded[s].mean():6.1f}"
              f"  {lv.mean():5.1f}  {100 * loud[s].mean():5.1f}")
    median = float(np.median(luma))
    worst = min(CHECKED_WINDOWS, key=lambda w: medians.get(w, 0.0))
    print(f"show       {median:6.1f}  {100 * dark.mean():5.1f}  {100 * flooded.mean():6.1f}"
          f"  {levels.mean():5.1f}  {100 * loud.mean():5.1f}")
    if flooded.any():
        print("flooded frames by colour: " + ", ".join(
            f"{name} {100 * np.mean(colour == i + 1):.1f} %" for i, name in enumerate(COLOURS) if (colour == i + 1).any()))
    print(f"frames {len(luma)}, lowest window median from 0:10 to 5:20: {medians.get(worst, 0.0):.1f}"
          f" (at {worst * WINDOW_S // 60}:{worst * WINDOW_S % 60:02d})")

    if args.strip:
        film_strip(thumbs, times, args.thumb, args.strip)
        print(f"film strip: {args.strip}")
    if args.plot:
        plot(luma, levels, fps, args.plot)
        print(f"plot: {args.plot}")

    if args.check:
        faults = []
        if len(luma) < int(SHOW_S * fps) - fps:
            faults.append(f"only {len(luma)} frames rendered")
        if not MEDIAN_RANGE[0] <= median <= MEDIAN_RANGE[1]:
            faults.append(f"median luma {median:.1f} outside {MEDIAN_RANGE[0]:g}..{MEDIAN_RANGE[1]:g}")
        if dark.mean() > DARK_MAX:
            faults.append(f"{100 * dark.mean():.1f} % dark frames (at most {100 * DARK_MAX:g} %)")
        if flooded.mean() > FLOOD_MAX:
            faults.append(f"{100 * flooded.mean():.1f} % flooded frames (at most {100 * FLOOD_MAX:g} %)")
        for w in CHECKED_WINDOWS:
            if medians.get(w, 0.0) < WINDOW_MEDIAN_MIN:
                faults.append(f"window {w * WINDOW_S} s: median luma {medians.get(w, 0.0):.1f}"
                              f" (at least {WINDOW_MEDIAN_MIN:g})")
        for f in faults:
            print(f"FAIL: {f}")
        if faults:
            return 1
        print("all targets hold")
    return 0


if __name__ == '__main__':
    sys.exit(main())
