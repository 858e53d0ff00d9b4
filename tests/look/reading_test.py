"""How long the look tool says each caption stays on screen, from signal
records written in the capture's format: a loud frame (level above 35)
starts a caption that lasts to the next loud frame."""
import os
import sys
import tempfile
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'look'))
import look  # noqa: E402
import reading  # noqa: E402

FPS = 60
Q, L = 0, 40          # a quiet and a loud level


def records(words):
    """Signal records holding these level words (time, spectrum and result made up)."""
    out = np.zeros((len(words), look.SIGNALS_RECORD), np.uint8)
    out[:, 0:4] = np.arange(len(words), dtype='<u4').view(np.uint8).reshape(-1, 4)
    out[:, 4:8] = np.array(words, dtype='<u4').view(np.uint8).reshape(-1, 4)
    out[:, 8:8 + 4096] = np.full((len(words), 1024), 0.5, '<f4').view(np.uint8)
    return out


# name, level words of the frames, seconds each caption stays
CASES = [
    ('one loud frame, 3 quiet, one loud', [Q, L, Q, Q, Q, L, Q], [4 / FPS]),
    ('bursts: a caption per burst lasts from its last loud frame',
     [L, L, L] + [Q] * 119 + [L, L] + [Q] * 59 + [L], [2.0, 1.0]),
    ('35 is quiet, 36 is loud', [36, 35, 35, 36, 35, 36], [3 / FPS, 2 / FPS]),
    ('quiet before the first and after the last loud frame is no caption', [Q] * 50 + [L] + [Q] * 50, []),
    ('no loud frame', [Q] * 100, []),
    ('loud frames in a row only', [L] * 30, []),
    ('high bits of the level word are not the level', [L, 0x10000 | 20, 0x7F0000 | 3, L], [3 / FPS]),
    ('a failed level call reads as silence', [L, 0xFFFFFFFF, Q, L], [3 / FPS]),
    ('levels above 450 are held there and stay loud', [L, Q, 0xFFFE, Q, L], [2 / FPS, 2 / FPS]),
]


class CaptionTimes(unittest.TestCase):
    def test_table_through_recorded_signals(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, words, want in CASES:
                with self.subTest(name):
                    path = os.path.join(tmp, 'signals.bin')
                    records(words).tofile(path)
                    got = reading.caption_times(look.read_levels(path), FPS)
                    np.testing.assert_allclose(got, want, atol=1e-12)

    def test_figures(self):
        times = np.array([0.2, 0.5, 1.0, 1.5, 2.0, 3.0, 0.4])
        f = reading.time_figures(times)
        self.assertEqual(f['stretches'], 7)
        self.assertAlmostEqual(f['median'], 1.0)
        self.assertAlmostEqual(f['share_1s'], 4 / 7)
        self.assertAlmostEqual(f['share_2s'], 2 / 7)
        self.assertEqual(reading.time_figures(np.array([]))['median'], 0.0)

    def test_safety_targets_on_caption_times(self):
        # Medians and shares on either side of the targets (2 s, 80 % at 1 s),
        # with flashes that pass and a reading that is judged and passes.
        class NoFlashes:
            def summary(self, rule):
                return {'failing_seconds': 0, 'worst': 0, 'extended_frames': 0, 'red': 'pass'}
        ocr = {'status': 'ok', 'share': 0.9}
        for times, n_faults in (([2.0, 2.5, 1.0, 3.0, 0.5], 0),   # median 2, 80 % at 1 s
                                ([2.0, 2.5, 0.9, 3.0, 0.5], 1),   # 60 % at 1 s
                                ([1.9, 1.9, 1.0, 3.0, 2.5], 1),   # median 1.9
                                ([0.4, 0.3, 0.5], 2),
                                ([], 1)):                         # no caption follows another
            faults, judged = look.safety_faults(NoFlashes(), np.array(times), ocr)
            self.assertEqual(len(faults), n_faults, (times, faults))
            self.assertTrue(judged)


if __name__ == '__main__':
    unittest.main()
