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

Beside them, for the viewer's safety and the captions (flash.py and
reading.py say how each is measured):
  flashes   general and red flash transitions in the worst one-second window
            ending in each second, by two area rules (25 % of the screen; 25 %
            of a 10-degree field), the failing and extended stretches and a
            verdict per rule;
  captions  how long each caption stays on screen (from the signals), and the
            share of frames sampled every 2 s from 0:10 to 5:18 whose caption
            band Tesseract reads as a line of the poem, after its self-check
            on the clean strips.

--strip writes a film strip (a frame every 2 s, with time marks), --plot a
plot of luma over time beside the music's level and the flash counts, --check
exits 1 unless the show meets its look targets, the flash limits and the
captions' time on screen, --check-safety exits 1 unless it meets the flash and
caption targets, the reading included (2 when the reading cannot be judged:
no Tesseract, or its self-check fails).

Usage: look.py [--capture PATH] [--music FILE] [--signals-in FILE]
               [--strip PNG] [--plot PNG] [--thumb W] [--no-ocr]
               [--check] [--check-safety]
"""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np

import flash
import reading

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
MAX_LEVEL = 450           # the show clamps the level word there
LEVEL_CALL_FAILED = 0xFFFFFFFF
COLOURS = ('red', 'yellow', 'green', 'cyan', 'blue', 'magenta')

# Targets over the whole show at 60 frames a second.
MEDIAN_RANGE = (18.0, 50.0)
DARK_MAX = 0.10
FLOOD_MAX = 0.03
WINDOW_MEDIAN_MIN = 10.0
CHECKED_WINDOWS = range(1, 32)   # 0:10 to 5:20; the first and last may fade
# Safety and caption targets (--check-safety): the flash limits by the
# 25 %-of-screen rule, and captions that stay and read.
CAPTION_MEDIAN_MIN = 2.0
CAPTION_1S_MIN = 0.80
OCR_SHARE_MIN = 0.60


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
    """The music level of every recorded frame, as the show takes it from the
    level word: its low 16 bits, at most 450, and 0 when the call failed."""
    data = np.fromfile(path, dtype=np.uint8)
    if data.size % SIGNALS_RECORD:
        sys.exit(f"look: {path} is not a whole number of signal records")
    words = data.reshape(-1, SIGNALS_RECORD)[:, 4:8].copy().view('<u4').ravel()
    levels = np.minimum(words & 0xFFFF, MAX_LEVEL).astype(np.int32)
    levels[words == LEVEL_CALL_FAILED] = 0
    return levels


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


def plot(luma, levels, fps, path, flashes=None):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    t = np.arange(len(luma)) / fps
    second = max(1, fps)
    def smooth(v):
        k = np.ones(second) / second
        return np.convolve(v, k, mode='same')
    rows = 3 if flashes is not None else 2
    fig, axes = plt.subplots(rows, 1, figsize=(14, 3 * rows), sharex=True)
    a, b = axes[0], axes[1]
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
    if flashes is not None:
        flash_plot(axes[2], flashes)
    b.set_xlabel('show time, s' if rows == 2 else '')
    for ax in axes:
        ax.set_xticks(np.arange(0, SHOW_S + 1, 30))
        ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def flash_plot(ax, result):
    """Per second, the worst count of transitions in a one-second window, by
    both area rules; failing seconds above the line, extended ones shaded."""
    sec = np.arange(len(result.per_second('screen')))
    ax.step(sec, result.per_second('field'), where='post', lw=0.8, color='C1', label='25 % of a 10-degree field')
    ax.step(sec, result.per_second('screen'), where='post', lw=1.0, color='C0', label='25 % of the screen')
    red = result.per_second('screen', 'red')
    if red.any():
        ax.step(sec, red, where='post', lw=0.8, color='C3', label='red, 25 % of the screen')
    ax.axhline(flash.MAX_TRANSITIONS + 0.5, color='C3', lw=0.8, ls='--', label='fails above 6 (3 flashes)')
    for a, b in result.stretches(result.extended_only('screen')):
        ax.axvspan(a, b, color='C1', alpha=0.2, lw=0)
    ax.set_ylabel('flash transitions in 1 s')
    ax.set_xlabel('show time, s')
    ax.legend(loc='upper right', fontsize=8)


def clock(t):
    return f"{int(t) // 60}:{int(t) % 60:02d}"


def spans(stretches, most=6):
    if not stretches:
        return 'none'
    text = ', '.join(f"{a:.1f}-{b:.1f} s" for a, b in stretches[:most])
    more = len(stretches) - most
    return text + (f" and {more} more" if more > 0 else '') + \
        f" ({len(stretches)} from {stretches[0][0]:.1f} s to {stretches[-1][1]:.1f} s)"


def print_flashes(result):
    print("flashes: general transitions in the worst one-second window ending in each second,"
          " 25 % of the screen / of a 10-degree field (* fails, + extended)")
    screen, field = result.per_second('screen'), result.per_second('field')
    ext = result.extended['screen', 'general']
    for row in range(0, len(screen), 10):
        cells = []
        for s in range(row, min(row + 10, len(screen))):
            mark = '*' if screen[s] > flash.MAX_TRANSITIONS else \
                '+' if ext[s * result.fps:(s + 1) * result.fps].any() else ' '
            cells.append(f"{screen[s]:2d}/{field[s]:2d}{mark}")
        print(f"  {clock(row)}  " + ' '.join(cells))
    red = [result.per_second(rule, 'red') for rule in flash.RULES]
    if not any(r.any() for r in red):
        print("red: no red transitions over a quarter of the screen or of a field")
    else:
        print("red transitions, the same way (seconds with none left out):")
        for s in np.flatnonzero(red[0] + red[1]):
            print(f"  {clock(s)}  {red[0][s]:2d}/{red[1][s]:2d}{'*' if red[0][s] > flash.MAX_TRANSITIONS else ''}")
    names = {'screen': '25 % of the screen', 'field': '25 % of a 10-degree field'}
    for rule in flash.RULES:
        f = result.summary(rule)
        print(f"flash rule {names[rule]}: general {f['general'].upper()}, red {f['red'].upper()};"
              f" failing seconds {f['failing_seconds']}, failing frames {f['failing_frames']},"
              f" worst {f['worst']} transitions in 1 s (at {f['worst_at']:.1f} s),"
              f" extended frames {f['extended_frames']}; red failing seconds {f['red_failing_seconds']},"
              f" red worst {f['red_worst']}, red extended frames {f['red_extended_frames']}")
        print(f"  failing: {spans(f['fail_stretches'])}")
        print(f"  extended: {spans(f['extended_stretches'])}")


def print_captions(times, ocr):
    t = reading.time_figures(times)
    print(f"captions on screen: {t['stretches']} between loud frames, median {t['median']:.2f} s,"
          f" {100 * t['share_1s']:.0f} % at least 1 s, {100 * t['share_2s']:.0f} % at least 2 s")
    if ocr is None:
        print("caption reading: not asked (--no-ocr)")
    elif ocr['status'] == 'skipped':
        print(f"caption reading: skipped, {ocr['why']}")
    elif ocr['status'] == 'broken':
        print(f"caption reading: OCR BROKEN, {ocr['why']}: no figure (the captions were not judged)")
    else:
        print(f"caption reading (tesseract): {ocr['read']} of {ocr['frames']} frames read"
              f" ({100 * ocr['share']:.1f} %), median similarity {ocr['median']:.2f};"
              f" self-check read {ocr['self_read']} of {ocr['self_total']} clean strips")
        if ocr['failed']:
            print(f"  the reader failed on {ocr['failed']} frames, counted unread ({ocr['failure']})")
    return t


def safety_faults(flashes, times, ocr):
    """The flash and caption targets missed, and whether the reading could be judged."""
    faults = []
    f = flashes.summary('screen')
    if f['failing_seconds']:
        faults.append(f"{f['failing_seconds']} seconds with more than 3 flashes (worst {f['worst']} transitions)")
    if f['extended_frames']:
        faults.append(f"extended flashing in {f['extended_frames']} frames")
    if f['red'] != 'pass':
        faults.append(f"red flashes {f['red']}")
    t = reading.time_figures(times)
    if not t['stretches']:
        faults.append("no caption follows another (fewer than two loud frames with quiet ones between)")
    elif t['median'] < CAPTION_MEDIAN_MIN:
        faults.append(f"captions stay {t['median']:.2f} s (median; at least {CAPTION_MEDIAN_MIN:g})")
    if t['stretches'] and t['share_1s'] < CAPTION_1S_MIN:
        faults.append(f"{100 * t['share_1s']:.0f} % of captions stay 1 s (at least {100 * CAPTION_1S_MIN:g} %)")
    judged = ocr is not None and ocr['status'] == 'ok'
    if judged and ocr['share'] < OCR_SHARE_MIN:
        faults.append(f"{100 * ocr['share']:.1f} % of captions read (at least {100 * OCR_SHARE_MIN:g} %)")
    return faults, judged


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
    flashes = flash.Analyser(args.fps, (H, W))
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
            flashes.feed(frames)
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
    return np.concatenate(lumas), np.concatenate(floods), thumbs, times, flashes.result()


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
    p.add_argument('--no-ocr', action='store_true', help='leave out the caption reading (about a minute)')
    p.add_argument('--check', action='store_true', help='exit 1 unless the look targets hold')
    p.add_argument('--check-safety', action='store_true',
                   help='exit 1 unless the flash and caption targets hold, 2 if the reading cannot be judged')
    args = p.parse_args()

    if args.spectrum_scale is not None and not args.signals_in:
        p.error('--spectrum-scale needs --signals-in')
    with tempfile.TemporaryDirectory() as tmp:
        signals = args.signals_out or os.path.join(tmp, 'signals.bin')
        if args.spectrum_scale is not None:
            args.signals_in = scaled_signals(args.signals_in, args.spectrum_scale, os.path.join(tmp, 'scaled.bin'))
        luma, flooded, thumbs, times, flashes = render(args, signals)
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

    print_flashes(flashes)
    samples = [f for f, t in zip(thumbs, times) if t in reading.SAMPLES]
    times_on = reading.caption_times(levels, fps)
    ocr = None if args.no_ocr else reading.legibility(samples)
    print_captions(times_on, ocr)

    if args.strip:
        film_strip(thumbs, times, args.thumb, args.strip)
        print(f"film strip: {args.strip}")
    if args.plot:
        plot(luma, levels, fps, args.plot, flashes)
        print(f"plot: {args.plot}")

    status = 0
    if args.check_safety:
        faults, judged = safety_faults(flashes, times_on, ocr)
        for f in faults:
            print(f"FAIL: {f}")
        if faults:
            status = 1
        elif not judged:
            print("caption reading not judged: no safety verdict")
            status = 2
        else:
            print("all safety targets hold")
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
        # The flash limits (screen rule) and the captions' time on screen hold
        # too; the caption reading, which needs Tesseract, is --check-safety's.
        faults += safety_faults(flashes, times_on, None)[0]
        for f in faults:
            print(f"FAIL: {f}")
        if faults:
            return 1
        print("all targets hold")
    return status


if __name__ == '__main__':
    sys.exit(main())
