#!/usr/bin/python3
"""Draws the show's view of the whole piece as a PNG: the level of every
frame with the loud threshold, how long each caption stays (the quiet
stretch before each loud frame), spectrum bins 6, 230 and 330, and the
section boundaries of sections.tsv.

Run: plot.py [kx52.ogg] [out.png]   (default out: tools/music/loudness.png)
"""
import os
import sys

import matplotlib
matplotlib.use('Agg')
import matplotlib.pyplot as plt
import numpy as np

import analyse

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ogg = sys.argv[1] if len(sys.argv) > 1 else analyse.DEFAULT_OGG
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, 'loudness.png')
    samples = analyse.decode(ogg)
    lv = analyse.levels(samples)
    spec = analyse.spectra(samples, [6, 230, 330])
    t = np.arange(len(lv)) / analyse.FPS
    loud = lv > analyse.LOUD
    # how long each caption stays: the quiet stretch after each loud frame
    loud_at = np.nonzero(loud)[0]
    gaps = np.diff(loud_at)
    ends, stays = loud_at[1:][gaps > 1], (gaps[gaps > 1] - 1) / analyse.FPS

    fig, axes = plt.subplots(3, 1, figsize=(18, 10), sharex=True,
                             gridspec_kw={'height_ratios': [3, 2, 2]})
    ax = axes[0]
    ax.plot(t, lv, lw=0.3, color='#1f4e79')
    ax.axhline(analyse.LOUD, color='#c00000', lw=0.8, label=f'loud threshold (> {analyse.LOUD})')
    ax.set_ylabel('level (left peak, 0..128)')
    ax.set_ylim(0, 130)
    ax.legend(loc='upper left')
    ax = axes[1]
    ax.plot(t[ends], stays, 'o', ms=3, color='#e07b00', label='quiet stretch before each loud frame')
    ax.axhline(2, color='#00a000', lw=0.8, label='median target: 2 s')
    ax.axhline(1, color='#7030a0', lw=0.8, ls='--', label='at least 1 s')
    ax.set_ylabel('caption on screen, s')
    ax.set_ylim(0, 8)
    ax.legend(loc='upper left')
    ax = axes[2]
    for i, (name, colour) in enumerate([('bin 6', '#c00000'), ('bin 230', '#00a000'),
                                        ('bin 330', '#0050c0')]):
        smooth = np.convolve(spec[:, i], np.ones(30) / 30, mode='same')
        ax.semilogy(t, np.maximum(smooth, 1e-6), lw=0.6, color=colour, label=name + ' (0.5 s mean)')
    ax.set_ylabel('spectrum magnitude')
    ax.set_ylim(1e-5, 1)
    ax.set_xlabel('time, s')
    ax.legend(loc='upper left')
    for name, t0, t1, kind in analyse.read_sections():
        for ax in axes:
            ax.axvline(t0, color='black', lw=0.8)
        frac = loud[(t >= t0) & (t < t1)].mean() * 100
        axes[0].text(t0 + 1, 122, f'{name}\n{kind}, {frac:.1f} % loud', va='top', fontsize=9)
    axes[0].set_xlim(0, len(lv) / analyse.FPS)
    axes[0].set_title(f'kx52.ogg as the show sees it: {os.path.basename(ogg)}, 60 frames/s')
    fig.tight_layout()
    fig.savefig(out, dpi=80)
    print(out)


if __name__ == '__main__':
    main()
