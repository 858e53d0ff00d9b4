"""The look tool's per-frame measures on small made-up frames: the luma it
reports, which rows it reads, and what counts as flooded."""
import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'look'))
import look  # noqa: E402

PICTURE_ROWS = 170   # rows 30 to 199


def frames(*words):
    """One 320 x 200 frame per word, filled with it."""
    return np.array([np.full((200, 320), w, dtype='<u4') for w in words])


class Luma(unittest.TestCase):
    def test_rec709_weights_on_the_channel_values(self):
        cases = [(0x000000, 0.0), (0xFFFFFF, 255.0), (0xFF0000, 0.2126 * 255), (0x00FF00, 0.7152 * 255),
                 (0x0000FF, 0.0722 * 255), (0x102030, 0.2126 * 16 + 0.7152 * 32 + 0.0722 * 48)]
        luma, _ = look.measure(frames(*(w for w, _ in cases)))
        for (word, want), got in zip(cases, luma):
            self.assertAlmostEqual(got, want, places=9, msg=hex(word))

    def test_ignores_the_caption_band_and_the_top_byte(self):
        f = frames(0xFF000000)
        f[0, :30, :] = 0xFFFFFF        # caption band: not read
        f[0, 199, :] = 0x00FF00        # the last row is read
        luma, _ = look.measure(f)
        self.assertAlmostEqual(luma[0], 0.7152 * 255 / PICTURE_ROWS, places=9)


class Flood(unittest.TestCase):
    def colour(self, fill, rows):
        """The flood colour of a black frame whose first `rows` picture rows
        hold `fill`, or None."""
        f = frames(0x000000)
        f[0, 30:30 + rows, :] = fill
        c = look.measure(f)[1][0]
        return look.COLOURS[c - 1] if c else None

    def flooded(self, fill, rows):
        return self.colour(fill, rows) is not None

    def test_more_than_half_of_one_saturated_colour(self):
        cases = [(0x0000FF, 'blue'), (0x2040FF, 'blue'), (0xFF0000, 'red'), (0x00C000, 'green'),
                 (0x00FFFF, 'cyan'), (0x00C0B0, 'cyan'), (0xC0C000, 'yellow'), (0xFF00FF, 'magenta')]
        for word, name in cases:
            self.assertEqual(self.colour(word, 86), name, hex(word))   # 86 of 170 rows
            self.assertIsNone(self.colour(word, 85), hex(word))        # exactly half

    def test_not_when_dim_pale_or_grey(self):
        for word in (0x00005F,     # too dim: brightest channel under 96
                     0x4040FF,     # saturation 0.749
                     0xC0C0C0, 0xFFFFFF):
            self.assertFalse(self.flooded(word, PICTURE_ROWS), hex(word))

    def test_neighbouring_hues_do_not_add_up(self):
        # Blue and cyan are two colours; a half and a half of them is not a flood.
        f = frames(0x0000FF)
        f[0, 30 + 85:, :] = 0x00FFFF
        self.assertEqual(look.measure(f)[1][0], 0)
        # Blue with a little green is still blue; with much green it is cyan.
        self.assertTrue(self.flooded(0x0070FF, PICTURE_ROWS))
        f = frames(0x0000FF)
        f[0, 30 + 85:, :] = 0x0090FF
        self.assertEqual(look.measure(f)[1][0], 0)


if __name__ == '__main__':
    unittest.main()
