"""The look tool's caption reading with Tesseract: its self-check on the
committed strips, frames whose band is plain or drowned in speckle, a broken
or missing reader (which must never pass for unreadable captions), and, given
kx52-capture as the first argument, a short span of the show recorded with
its signals.

Usage: ocr_test.py [KX52_CAPTURE MUSIC]
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'look'))
import look  # noqa: E402
import reading  # noqa: E402

CAPTURE = sys.argv[1:3]
del sys.argv[1:3]


def rgb(r, g, b):
    return (np.asarray(r, np.uint32) << 16) | (np.asarray(g, np.uint32) << 8) | np.asarray(b, np.uint32)


def frame_with(k, speckle=0.0, seed=0, light=False):
    """A frame whose caption band shows strip k as the show's darker frames
    do, light letters on a dark tinted ground (with `light`, dark letters on
    a light one); with `speckle`, that share of the band's pixels are random
    colours, as where the emphasis wraps."""
    rnd = np.random.RandomState(seed)
    strip = reading.clean_strips()[k] if k < len(reading.POEM) else np.full((30, 320), 255, np.uint8)
    ink = (255 - strip.astype(np.float64)) / (255 - 117)          # 0 ground .. 1 the darkest grey
    f = np.full((200, 320), rgb(30, 60, 40), np.uint32)
    if light:
        ink = 1 - ink
    band = rgb(20 + 200 * ink, 35 + 190 * ink, 60 + 120 * ink)
    noisy = rnd.random_sample(band.shape) < speckle
    band[noisy] = rnd.randint(0, 1 << 24, noisy.sum())
    f[:30] = band
    return f


def fake_tesseract(tmp, body):
    path = os.path.join(tmp, 'tesseract')
    with open(path, 'w') as f:
        f.write('#!/bin/sh\n' + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
    return path


class Reading(unittest.TestCase):
    def test_self_check_reads_the_clean_strips(self):
        # Each as its own line of the poem; the art may change, the share may not.
        read, total, error = reading.self_check()
        self.assertIsNone(error)
        self.assertEqual(total, 37)
        self.assertGreaterEqual(read, reading.SELF_CHECK_MIN * total)

    def test_plain_bands_read_speckled_ones_not(self):
        # strip, speckle share, dark letters on light, read?
        cases = [(0, 0.0, False, True), (17, 0.0, False, True), (36, 0.0, False, True), (5, 0.0, True, True),
                 (5, 0.6, False, False), (24, 0.6, False, False),
                 (37, 0.0, False, False)]                     # 37: the wave mark, no text
        r = reading.legibility([frame_with(k, s, i, light) for i, (k, s, light, _) in enumerate(cases)])
        self.assertEqual(r['status'], 'ok')
        got = [s >= reading.READ_AT for s in r['scores']]
        self.assertEqual(got, [want for *_, want in cases], r['texts'])
        for (k, *_, want), text in zip(cases, r['texts']):
            if want:
                self.assertEqual(reading.similarity(text)[1], k, text)   # read as its own line
        self.assertEqual(r['read'], 4)
        self.assertAlmostEqual(r['share'], 4 / 7)

    def test_a_broken_reader_is_not_unreadable_captions(self):
        frames = [frame_with(3)]
        with tempfile.TemporaryDirectory() as tmp:
            page = 'printf "qq zzv\\n\\f" >> "$2.txt"'
            for body in (                                                   # reads nonsense
                    f': > "$2.txt"; for f in $(cat "$1"); do {page}; done\n',
                    'echo "Error opening data file" >&2; exit 1\n',         # no language data
                    ': > "$2.txt"\n'):                                      # reads nothing at all
                with self.subTest(body):
                    r = reading.legibility(frames, fake_tesseract(tmp, body))
                    self.assertEqual(r['status'], 'broken')
                    self.assertNotIn('share', r)
                    faults, judged = look.safety_faults(Passing(), np.array([3.0] * 5), r)
                    self.assertFalse(judged)
                    self.assertEqual(faults, [])
            r = reading.legibility(frames, os.path.join(tmp, 'no-such-tesseract'))
            self.assertEqual(r['status'], 'skipped')
            self.assertFalse(look.safety_faults(Passing(), np.array([3.0] * 5), r)[1])

    @unittest.skipUnless(CAPTURE, 'no kx52-capture given')
    def test_a_recorded_span_of_the_show(self):
        # 60 to 64 s: its signals (from 0 s) and its frames, as look.py reads them.
        capture, music = CAPTURE
        with tempfile.TemporaryDirectory() as tmp:
            sig, raw = os.path.join(tmp, 'signals.bin'), os.path.join(tmp, 'frames.raw')
            subprocess.run([capture, '--music', music, '--from', '60', '--to', '64',
                            '--signals-out', sig, '--raw-out', raw], check=True, stdout=subprocess.DEVNULL)
            levels = look.read_levels(sig)
            frames = np.fromfile(raw, '<u4').reshape(-1, 200, 320)
        self.assertEqual(len(levels), 64 * 60)
        self.assertEqual(len(frames), 4 * 60)
        # The stretches, counted here frame by frame from the recorded levels.
        want, last = [], None
        for i, level in enumerate(levels):
            if level > 35:
                if last is not None and i - last > 1:
                    want.append((i - last) / 60)
                last = i
        np.testing.assert_allclose(reading.caption_times(levels, 60), want)
        # The frames at 60 s and 62 s, read with the self-check passing: a
        # figure for each, whatever the show's captions look like today.
        r = reading.legibility([frames[0], frames[120]])
        self.assertEqual(r['status'], 'ok', r.get('why'))
        self.assertGreaterEqual(r['self_read'], reading.SELF_CHECK_MIN * 37)
        self.assertEqual(r['frames'], 2)
        self.assertTrue(all(0.0 <= s <= 1.0 for s in r['scores']))


class Passing:
    def summary(self, rule):
        return {'failing_seconds': 0, 'worst': 0, 'extended_frames': 0, 'red': 'pass'}


if __name__ == '__main__':
    if shutil.which('tesseract') is None:
        print('SKIP: tesseract is not installed (Debian package tesseract-ocr)')
        sys.exit(77)
    unittest.main()
