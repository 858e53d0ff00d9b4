"""The flash analysis on small made-up clips: which flashes fail the general
and the red rule, under both area rules, and that a clip gives the same
verdict at 30 and at 60 frames a second."""
import math
import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'look'))
import flash  # noqa: E402

H, W = 200, 320
BLACK, WHITE, RED = 0x000000, 0xFFFFFF, 0xFF0000
GREY_AS_RED = 0x7F7F7F       # about the relative luminance of full red (0.212)


def grey(v):
    v = int(round(v))
    return (v << 16) | (v << 8) | v


def square(hz, on, off):
    """on for the first half of each cycle, off for the second."""
    return lambda t: on if (t * hz) % 1.0 < 0.5 else off


def region(mask, inside, outside=grey(60)):
    """The word function inside the mask, a still grey outside."""
    def frame(t):
        f = np.full((H, W), outside, dtype='<u4')
        f[mask] = inside(t)
        return f
    return frame


def whole(word_at):
    return region(np.ones((H, W), bool), word_at)


def box(share):
    """A centred rectangle of about `share` of the picture."""
    m = np.zeros((H, W), bool)
    h, w = int(round(H * math.sqrt(share))), int(round(W * math.sqrt(share)))
    m[(H - h) // 2:(H - h) // 2 + h, (W - w) // 2:(W - w) // 2 + w] = True
    return m


def columns(share, period=20):
    """Thin vertical stripes covering `share` of the picture evenly."""
    m = np.zeros((H, W), bool)
    m[:, np.arange(W) % period < int(round(share * period))] = True
    return m


def held(seconds, word_at, then=BLACK):
    """word_at for the first `seconds`, then a still picture."""
    return lambda t: word_at(t) if t < seconds else then


def sine(hz):
    return lambda t: grey(127.5 - 127.5 * math.cos(2 * math.pi * hz * t))


def fade(seconds):
    """Black up to white and back down, once, over `seconds`."""
    return lambda t: grey(255 * (1 - abs(2 * t / seconds - 1)) if t < seconds else 0)


def stripes(period, speed):
    """Black and white vertical stripes moving sideways at `speed` px/s."""
    x = np.arange(W)
    return lambda t: np.broadcast_to(
        np.where(((x + int(round(speed * t))) % period) < period // 2, WHITE, BLACK), (H, W)).astype('<u4')


def shimmer(t):
    """A new random black and white picture every frame."""
    rnd = np.random.RandomState(int(t * 1000))
    return np.where(rnd.random_sample((H, W)) < 0.5, WHITE, BLACK).astype('<u4')


# name, frame function of t, duration s,
# expected verdicts (general screen, general field, red screen, red field)
CASES = [
    ('black/white 5 Hz, whole picture', whole(square(5, WHITE, BLACK)), 3, ('fail', 'fail', 'pass', 'pass')),
    ('black/white 2 Hz for 3 s', whole(held(3, square(2, WHITE, BLACK))), 5, ('pass', 'pass', 'pass', 'pass')),
    ('black/white 5 Hz, smooth (sine)', whole(sine(5)), 3, ('fail', 'fail', 'pass', 'pass')),
    ('black/white 5 Hz on a 15 % patch', region(box(0.15), square(5, WHITE, BLACK)), 3,
     ('pass', 'fail', 'pass', 'pass')),
    ('black/white 5 Hz on 15 % in thin stripes', region(columns(0.15), square(5, WHITE, BLACK)), 3,
     ('pass', 'pass', 'pass', 'pass')),
    ('black/white 5 Hz on a 30 % patch', region(box(0.30), square(5, WHITE, BLACK)), 3,
     ('fail', 'fail', 'pass', 'pass')),
    ('red/black 5 Hz', whole(square(5, RED, BLACK)), 3, ('fail', 'fail', 'fail', 'fail')),
    ('red/grey of its luminance 5 Hz', whole(square(5, RED, GREY_AS_RED)), 3, ('pass', 'pass', 'fail', 'fail')),
    ('dull red/black 5 Hz (320 x (R-G-B) under 20)', whole(square(5, 0x140000, BLACK)), 3,
     ('pass', 'pass', 'pass', 'pass')),
    ('slow fade up and down over 4 s', whole(fade(4)), 5, ('pass', 'pass', 'pass', 'pass')),
    ('bright flicker, darker state above 0.8', whole(square(5, WHITE, grey(235))), 3,
     ('pass', 'pass', 'pass', 'pass')),
    ('small change (0.05) at 10 Hz', whole(square(10, grey(110), grey(96))), 3, ('pass', 'pass', 'pass', 'pass')),
    ('black/white 2.5 Hz held 5 s', whole(held(5, square(2.5, WHITE, BLACK))), 6,
     ('extended', 'extended', 'pass', 'pass')),
    ('black/white 2.5 Hz held 3 s', whole(held(3, square(2.5, WHITE, BLACK))), 6, ('pass', 'pass', 'pass', 'pass')),
    ('stripes 8 px wide moving 120 px/s (7.5 Hz at each pixel)', stripes(16, 120), 3,
     ('pass', 'pass', 'pass', 'pass')),
    ('random black and white pixels every frame', shimmer, 3, ('pass', 'pass', 'pass', 'pass')),
    ('black/white 1.5 Hz held 6 s', whole(held(6, square(1.5, WHITE, BLACK))), 7, ('pass', 'pass', 'pass', 'pass')),
]


def analyse(frame_at, seconds, fps):
    a = flash.Analyser(fps, (H, W))
    n = int(round(seconds * fps))
    for start in range(0, n, fps):
        a.feed(np.array([frame_at(i / fps) for i in range(start, min(n, start + fps))]))
    return a.result()


class Verdicts(unittest.TestCase):
    def test_table_at_30_and_60_fps(self):
        for name, frame_at, seconds, want in CASES:
            for fps in (30, 60):
                with self.subTest(name, fps=fps):
                    r = analyse(frame_at, seconds, fps)
                    got = (r.verdict('screen'), r.verdict('field'), r.verdict('screen', 'red'),
                           r.verdict('field', 'red'))
                    self.assertEqual(got, want)

    def test_counts_the_flash_rate(self):
        # A 5 Hz flash makes 10 transitions a second; 2 Hz makes 4.
        for hz, per_second in ((5, 10), (2, 4)):
            for fps in (30, 60):
                r = analyse(whole(square(hz, WHITE, BLACK)), 3, fps)
                self.assertEqual(r.per_second('screen')[1:].tolist(), [per_second] * 2, (hz, fps))
                self.assertEqual(r.summary('screen')['worst'], per_second, (hz, fps))

    def test_a_balanced_swap_moves_no_screen_mean(self):
        # Left half white and right half black, swapped 5 times a second: the
        # screen's luminance stays put; a field window inside one half sees
        # 10 transitions a second.
        left = np.zeros((H, W), bool)
        left[:, :W // 2] = True

        def frame(t):
            a, b = (WHITE, BLACK) if (5 * t) % 1.0 < 0.5 else (BLACK, WHITE)
            return np.where(left, a, b).astype('<u4')
        r = analyse(frame, 3, 60)
        self.assertEqual(r.per_second('screen').tolist(), [0, 0, 0])
        self.assertEqual(r.per_second('field')[1:].tolist(), [10, 10])

    def test_summary_finds_the_failing_stretch(self):
        # Still, then 5 Hz from 2 s to 4 s, then still: only windows that
        # hold more than 6 transitions fail.
        r = analyse(whole(lambda t: square(5, WHITE, BLACK)(t) if 2 <= t < 4 else BLACK), 6, 60)
        s = r.summary('screen')
        self.assertEqual(len(s['fail_stretches']), 1)
        start, end = s['fail_stretches'][0]
        self.assertAlmostEqual(start, 2.6, delta=0.05)    # the 7th transition, 2.0 + 6 x 0.1
        self.assertAlmostEqual(end, 4.3, delta=0.05)       # the last window holding 7 ends before 3.3 + 1
        self.assertEqual(s['general'], 'fail')
        self.assertEqual(s['failing_seconds'], 3)          # seconds 2, 3 and 4 hold such windows


    def test_extended_is_4_to_6_held_4_s(self):
        # 2.5 Hz: a transition every 0.2 s from 0.2 s to 5.0 s, where it turns
        # black for good; 4 or more in the trailing second from 0.8 s to 5.4 s
        # (the window holding 4.4, 4.6, 4.8 and 5.0), 4 s of them by 4.8 s.
        s = analyse(whole(held(5, square(2.5, WHITE, BLACK))), 7, 60).summary('screen')
        self.assertEqual(len(s['extended_stretches']), 1)
        start, end = s['extended_stretches'][0]
        self.assertAlmostEqual(start, 4.8, delta=0.05)
        self.assertAlmostEqual(end, 5.4, delta=0.05)
        # Seconds of more than 6 fail and do not add up to an extended
        # stretch: 5 Hz held 6 s leaves none behind it as it fades out.
        s = analyse(whole(held(6, square(5, WHITE, BLACK))), 8, 60).summary('screen')
        self.assertEqual(s['general'], 'fail')
        self.assertEqual(s['extended_frames'], 0)


if __name__ == '__main__':
    unittest.main()
