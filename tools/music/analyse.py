#!/usr/bin/python3
"""The show's view of the music, frame by frame, and figures per section.

Mirrors the show's audio analysis at 60 frames a second: the level is the
peak |sample| of the last 20 ms (882 frames) of the LEFT channel scaled to
0..128 (trunc(peak * 128), at most 128); the spectrum is the 1024 magnitudes
of a 2048-point Hann-windowed FFT of the mono mix of the 2048 most recent
frames, scaled so a full-scale sine on a bin centre reads 1.0.  A frame is
loud when its level is above 35.

Run: analyse.py [kx52.ogg]   prints one line of figures per section.
Does not do: play the file or time anything; it decodes with sox (16-bit).
"""
import csv
import os
import subprocess
import sys

import numpy as np

RATE = 44100
FPS = 60
HOP = RATE // FPS          # 735 sample frames between show frames
LEVEL_WINDOW = 882         # 20 ms
FFT_SIZE = 2048
LOUD = 35
BPM = 128
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OGG = os.path.join(HERE, '..', '..', 'data', 'kx52.ogg')


def decode(path):
    """Stereo float samples (n, 2) of an audio file, through sox."""
    raw = subprocess.run(['sox', path, '-t', 'f32', '-c', '2', '-r', str(RATE), '-'],
                         check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype='<f4').reshape(-1, 2)


def frame_positions(n_samples):
    """Sample position of each show frame: frame k plays at k / 60 s."""
    return np.arange(n_samples // HOP + 1) * HOP


def levels(samples):
    """Level of every frame: peak of the left channel over the last 20 ms."""
    left = np.abs(samples[:, 0].astype(np.float64))
    padded = np.concatenate([np.zeros(LEVEL_WINDOW), left])
    pos = frame_positions(len(samples))
    view = np.lib.stride_tricks.sliding_window_view(padded, LEVEL_WINDOW)
    peaks = view[pos].max(axis=1)   # window [pos - 882, pos)
    return np.minimum(np.trunc(peaks * 128), 128).astype(int)


def spectra(samples, bins):
    """The chosen spectrum bins of every frame, shape (frames, len(bins))."""
    mono = samples.astype(np.float64).mean(axis=1)
    padded = np.concatenate([np.zeros(FFT_SIZE), mono])
    pos = frame_positions(len(samples))
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(FFT_SIZE) / FFT_SIZE)
    scale = 2.0 / window.sum()
    view = np.lib.stride_tricks.sliding_window_view(padded, FFT_SIZE)
    out = np.empty((len(pos), len(bins)))
    for i in range(0, len(pos), 2000):
        block = view[pos[i:i + 2000]] * window
        out[i:i + 2000] = np.abs(np.fft.rfft(block, axis=1)[:, bins]) * scale
    return out


def read_sections(path=os.path.join(HERE, 'sections.tsv')):
    with open(path) as f:
        rows = csv.DictReader((l for l in f if not l.startswith('#')), delimiter='\t')
        return [(r['name'], float(r['start_s']), float(r['end_s']), r['kind']) for r in rows]


def loud_runs(loud):
    """(first frame, length) of each run of consecutive loud frames."""
    edges = np.diff(np.concatenate([[0], loud.astype(int), [0]]))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    return starts, ends - starts


def report(path):
    samples = decode(path)
    lv = levels(samples)
    band = list(range(200))
    spec = spectra(samples, band + [230, 330])
    loud = lv > LOUD
    times = np.arange(len(lv)) / FPS
    beat_s = 60.0 / BPM
    print(f'{path}: {len(samples) / RATE:.3f} s, {len(lv)} frames, '
          f'peak {20 * np.log10(np.abs(samples).max()):.2f} dBFS')
    print(f"{'section':<10} {'kind':<9} {'loud%':>6} {'runs':>5} {'run':>4} "
          f"{'beat%':>7} {'maxlv':>5} {'peakdB':>7} "
          f"{'bin6':>6} {'b230':>7} {'b330':>7} {'band':>6} {'lit6/230/330/band%':>19}")
    for name, t0, t1, kind in read_sections():
        sel = (times >= t0) & (times < t1)
        s0, s1 = int(t0 * RATE), int(t1 * RATE)
        peak = np.abs(samples[s0:s1]).max()
        starts, lens = loud_runs(loud[sel])
        # share of the loud frames that fall in the first 150 ms after a beat
        after_beat = (times[sel][loud[sel]] % beat_s) < 0.15
        on_beat = after_beat.mean() * 100 if after_beat.size else 0.0
        sp = spec[sel]
        b6, b230, b330 = sp[:, 6], sp[:, 200], sp[:, 201]
        bandmean = sp[:, :200].mean(axis=1)
        lit = [np.mean(b6 > 1e-3), np.mean(b230 > 1e-4), np.mean(b330 > 1e-4),
               np.mean(bandmean > 1e-3)]
        print(f'{name:<10} {kind:<9} {loud[sel].mean() * 100:6.1f} {len(starts):5d} '
              f'{(lens.mean() if len(lens) else 0):4.1f} {on_beat:7.1f} {lv[sel].max():5d} '
              f'{20 * np.log10(max(peak, 1e-9)):7.2f} {b6.mean():6.3f} {b230.mean():7.4f} '
              f'{b330.mean():7.4f} {bandmean.mean():6.4f} '
              + '/'.join(f'{x * 100:.0f}' for x in lit))
    return lv, spec


if __name__ == '__main__':
    report(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OGG)
