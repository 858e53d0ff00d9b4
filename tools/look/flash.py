"""Flashes, judged by the general-flash and red-flash rules of ITU-R BT.1702
and WCAG 2.3.1, on the whole picture (caption band included: a viewer sees
it too).

A transition is a change of relative luminance (sRGB, linearised, Rec. 709
weights) of at least 0.1 where the darker state is below 0.8; a flash is a
pair of opposing transitions. More than 3 flashes (6 transitions) in any one
second fails; 4 to 6 transitions a second held for 4 s of any 5 s fails as
"extended" (at each frame of that stretch that still has 4 or more). A red
transition is a change of more than 20 in 320 x (R - G - B) (linear values,
negatives set to 0) where the redder state is saturated red,
R / (R + G + B) >= 0.8: the WCAG 2.0 working definition. Its newer wording,
a change of 0.2 in CIE 1976 (u', v') chromaticity, has no chromaticity for
black, so a red/black flash, the commonest kind, would fall outside it; this
scalar measures that flash and ranks the others alike.

How transitions are counted, so that the count does not depend on the frame
rate and a moving or shimmering picture is not taken for a flash:
  - An area flashes when its luminance goes up and down: its mean relative
    luminance (or mean redness) keeps its extremes since the area's last
    transition and makes a transition when it moves the threshold away from
    the extreme opposite to its last one (a rise after a fall, a fall after a
    rise; a fade is one transition however long it lasts, and whatever the
    frames sample of it).
  - Such a move counts only if at least a quarter of the area's pixels made
    the same transition themselves since the area's extreme: each pixel
    keeps its own extremes the same way (for red, only to or from a saturated
    red). So a bright patch of 15 % flashing hard moves the mean of the
    screen but does not count, while texture that moves or shimmers, with as
    many pixels brightening as darkening, leaves the mean where it is.
  - A swap of two pictures in which as much of the area gets darker as gets
    lighter does not move the area's mean and is no transition of that area;
    a smaller window that sees one side of it does.
  - Windows: the counts are over the frames of every trailing one-second
    window (fps frames), and the extended rule over every trailing 5 s.
Two area rules, both judged on every frame:
  screen  at least 25 % of the picture (broadcast guidance);
  field   at least 25 % of some window of a 10-degree field, WCAG's 341 x 256
          of a 1024 x 768 screen scaled to the picture (107 x 67 of 320 x
          200), at every position, each position counted on its own.
Nothing is downsampled: every pixel and every window position is judged.
"""
import numpy as np

STEP = 0.1                 # relative luminance change of a transition
DARK_BELOW = 0.8           # the darker state must be below this
RED_SHARE = 0.8            # saturated red: R / (R + G + B) at least this
RED_SCALE = 320.0
RED_STEP = 20.0            # more than this change in 320 x (R - G - B)
AREA = 0.25
FIELD_OF = (256, 341, 768, 1024)   # 10-degree field on the reference screen
MAX_TRANSITIONS = 6        # more than 3 flashes in a second fails
EXTENDED_MIN = 4           # 4 to 6 transitions a second ...
EXTENDED_HELD_S = 4        # ... for 4 s ...
EXTENDED_SPAN_S = 5        # ... of any 5 s
RULES = ('screen', 'field')
KINDS = ('general', 'red')


def _linear_table():
    c = np.arange(256) / 255.0
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


LINEAR = _linear_table()
LUMINANCE = [(w * LINEAR).astype(np.float32) for w in (0.2126, 0.7152, 0.0722)]
LINEAR32 = LINEAR.astype(np.float32)


def channels(frames):
    """The (r, g, b) byte planes of 0x00RRGGBB little-endian words."""
    b = frames.view(np.uint8).reshape(frames.shape + (4,))
    return b[..., 2], b[..., 1], b[..., 0]


def luminance(frames):
    r, g, b = channels(frames)
    return LUMINANCE[0][r] + LUMINANCE[1][g] + LUMINANCE[2][b]


def redness(frames):
    """320 x (R - G - B) clamped at 0, and whether the pixel is saturated red."""
    r, g, b = (LINEAR32[c] for c in channels(frames))
    rest = g + b
    # R / (R + G + B) >= 0.8 is R >= 4 (G + B), with R > 0 (black is no colour).
    saturated = (r >= np.float32(RED_SHARE / (1 - RED_SHARE)) * rest) & (r > 0)
    value = r - rest
    np.maximum(value, 0, out=value)
    value *= np.float32(RED_SCALE)
    return value, saturated


class PixelTransitions:
    """Per pixel alternating transitions of a scalar, from its extremes since
    its last transition."""

    def __init__(self, shape, step, strict, dark_below=None):
        self.step, self.strict, self.dark_below = step, strict, dark_below
        self.state = np.zeros(shape, np.int8)      # +1 after a rise, -1 after a fall, 0 before any
        self.lo = self.hi = None
        self.hi_flag = np.zeros(shape, bool)       # the flag (saturated red) at the high extreme
        self.when = np.full(shape, -1, np.int64)   # frame of the last transition
        self.frame = -1

    def _moved(self, d):
        return d > self.step if self.strict else d >= self.step

    def feed(self, v, flag=None):
        """The pixels that rise and that fall at this frame."""
        self.frame += 1
        if self.lo is None:
            self.lo, self.hi = v.copy(), v.copy()
            if flag is not None:
                self.hi_flag = flag.copy()
            return np.zeros(v.shape, bool), np.zeros(v.shape, bool)
        np.minimum(self.lo, v, out=self.lo)
        if flag is not None:
            np.copyto(self.hi_flag, flag, where=v > self.hi)
        np.maximum(self.hi, v, out=self.hi)
        rise = (self.state != 1) & self._moved(v - self.lo)
        fall = (self.state != -1) & self._moved(self.hi - v)
        if self.dark_below is not None:
            rise &= self.lo < self.dark_below      # the darker state is where it rose from
            fall &= v < self.dark_below            # ... or where it fell to
        if flag is not None:
            rise &= flag                           # the redder state is the new one
            fall &= self.hi_flag                   # ... or the peak it fell from
        both = rise & fall                         # only before a first transition
        if both.any():
            up = (v - self.lo) >= (self.hi - v)
            rise &= ~both | up
            fall &= ~both | ~up
        moved = rise | fall
        if moved.any():
            np.copyto(self.state, 1, where=rise)
            np.copyto(self.state, -1, where=fall)
            np.copyto(self.lo, v, where=moved)
            np.copyto(self.hi, v, where=moved)
            np.copyto(self.when, self.frame, where=moved)
            if flag is not None:
                np.copyto(self.hi_flag, flag, where=moved)
        return rise, fall


def box_sums(plane, window):
    """Sums of every window-sized box of a 2-D plane, one per position."""
    h, w = plane.shape
    wh, ww = window
    if window == plane.shape:
        return np.array([[plane.sum(dtype=np.float64)]])
    # Single precision holds a whole picture's sum of values up to 320 to
    # about 0.01, a 1e-6 part of a window's mean; counts are exact.
    kind = np.int32 if plane.dtype == bool else np.float32
    s = np.zeros((h + 1, w + 1), kind)
    np.cumsum(np.cumsum(plane, axis=0, dtype=kind), axis=1, out=s[1:, 1:])
    return s[wh:, ww:] - s[:-wh, ww:] - s[wh:, :-ww] + s[:-wh, :-ww]


class AreaTransitions:
    """Alternating transitions of the mean of every window position of one
    size, each gated by the share of the window's pixels that made the same
    transition; their counts in the trailing second and the extended rule."""

    def __init__(self, shape, window, fps, step, strict, dark_below=None):
        self.window = window
        self.pixels = window[0] * window[1]
        self.need = AREA * self.pixels
        self.fps = fps
        self.step, self.strict, self.dark_below = step, strict, dark_below
        positions = (shape[0] - window[0] + 1, shape[1] - window[1] + 1)
        self.state = np.zeros(positions, np.int8)
        self.lo = self.hi = None
        self.lo_at = np.zeros(positions, np.int64)     # frame of each extreme
        self.hi_at = np.zeros(positions, np.int64)
        self.count = np.zeros(positions, np.int32)     # transitions in the trailing second
        self.moves = {}                                # frame -> positions that made one then
        self.held = np.zeros(positions, np.int32)      # frames of the trailing 5 s with 4 to 6
        self.heldring = {}
        self.frame = -1

    def _moved(self, d):
        return d > self.step if self.strict else d >= self.step

    def _covered(self, candidates, since, direction, pixels):
        """Candidates whose window has a quarter of its pixels in `direction`
        by a transition after the frame `since` of each."""
        ok = np.zeros(candidates.shape, bool)
        for ref in np.unique(since[candidates]):
            mask = (pixels.state == direction) & (pixels.when > ref)
            here = candidates & (since == ref)
            ok[here] = box_sums(mask, self.window)[here] >= self.need
        return ok

    def feed(self, values, pixels):
        """Judges one frame of the per-pixel values (luminance or redness),
        given the pixels' own transitions; returns (worst count in a trailing
        second, whether some position fails as extended)."""
        t = self.frame = self.frame + 1
        if values.any():
            mean = box_sums(values, self.window) / self.pixels
        else:
            mean = np.zeros(self.state.shape)
        if self.lo is None:
            self.lo, self.hi = mean.copy(), mean.copy()
        lower, higher = mean < self.lo, mean > self.hi
        self.lo[lower], self.lo_at[lower] = mean[lower], t
        self.hi[higher], self.hi_at[higher] = mean[higher], t
        rises = (self.state != 1) & self._moved(mean - self.lo)
        falls = (self.state != -1) & self._moved(self.hi - mean)
        if self.dark_below is not None:
            rises &= self.lo < self.dark_below
            falls &= mean < self.dark_below
        moved = None
        if rises.any() or falls.any():
            rises &= self._covered(rises, self.lo_at, 1, pixels)
            falls &= self._covered(falls, self.hi_at, -1, pixels)
            both = rises & falls                       # only before a first transition
            up = (mean - self.lo) >= (self.hi - mean)
            rises &= ~both | up
            falls &= ~both | ~up
            moved = rises | falls
            if moved.any():
                self.state[rises] = 1
                self.state[falls] = -1
                self.lo[moved] = self.hi[moved] = mean[moved]
                self.lo_at[moved] = self.hi_at[moved] = t
                self.count += moved
                self.moves[t] = moved
        gone = self.moves.pop(t - self.fps, None)
        if gone is not None:
            self.count -= gone
        warn = (self.count >= EXTENDED_MIN) & (self.count <= MAX_TRANSITIONS)
        if warn.any():
            self.heldring[t] = warn
            self.held += warn
        gone = self.heldring.pop(t - EXTENDED_SPAN_S * self.fps, None)
        if gone is not None:
            self.held -= gone
        extended = (self.held >= EXTENDED_HELD_S * self.fps) & (self.count >= EXTENDED_MIN)
        return int(self.count.max()), bool(extended.any())


class Analyser:
    """Feed it blocks of frames; per frame, per area rule and kind, it keeps
    the worst count of transitions in a trailing second and the extended flag."""

    def __init__(self, fps, shape=(200, 320)):
        self.fps = fps
        fh = int(round(shape[0] * FIELD_OF[0] / FIELD_OF[2]))
        fw = int(round(shape[1] * FIELD_OF[1] / FIELD_OF[3]))
        self.field = (fh, fw)
        self.pixels = {'general': PixelTransitions(shape, STEP, strict=False, dark_below=DARK_BELOW),
                       'red': PixelTransitions(shape, RED_STEP, strict=True)}
        self.areas = {}
        for rule in RULES:
            window = shape if rule == 'screen' else self.field
            self.areas[rule, 'general'] = AreaTransitions(shape, window, fps, STEP, False, DARK_BELOW)
            self.areas[rule, 'red'] = AreaTransitions(shape, window, fps, RED_STEP, True)
        self.counts = {k: [] for k in self.areas}
        self.extended = {k: [] for k in self.areas}

    def feed(self, frames):
        lum = luminance(frames)
        red, saturated = redness(frames)
        for i in range(frames.shape[0]):
            self.pixels['general'].feed(lum[i])
            self.pixels['red'].feed(red[i], saturated[i])
            values = {'general': lum[i], 'red': red[i]}
            for (rule, kind), area in self.areas.items():
                c, e = area.feed(values[kind], self.pixels[kind])
                self.counts[rule, kind].append(c)
                self.extended[rule, kind].append(e)

    def result(self):
        return Result(self.fps, {k: np.array(v, np.int32) for k, v in self.counts.items()},
                      {k: np.array(v, bool) for k, v in self.extended.items()})


class Result:
    def __init__(self, fps, counts, extended):
        self.fps, self.counts, self.extended = fps, counts, extended

    def failing(self, rule, kind='general'):
        return self.counts[rule, kind] > MAX_TRANSITIONS

    def extended_only(self, rule, kind='general'):
        return self.extended[rule, kind] & ~self.failing(rule, kind)

    def per_second(self, rule, kind='general'):
        """The worst count of the trailing windows ending in each second."""
        c = self.counts[rule, kind]
        n = (len(c) + self.fps - 1) // self.fps
        padded = np.zeros(n * self.fps, np.int32)
        padded[:len(c)] = c
        return padded.reshape(n, self.fps).max(axis=1)

    def stretches(self, mask):
        """(start s, end s) of the runs of frames in mask."""
        edges = np.flatnonzero(np.diff(np.concatenate([[0], mask.astype(np.int8), [0]])))
        return [(a / self.fps, b / self.fps) for a, b in zip(edges[::2], edges[1::2])]

    def verdict(self, rule, kind='general'):
        if self.failing(rule, kind).any():
            return 'fail'
        if self.extended[rule, kind].any():
            return 'extended'
        return 'pass'

    def summary(self, rule):
        g = self.per_second(rule)
        worst = int(self.counts[rule, 'general'].max()) if len(g) else 0
        return {
            'failing_seconds': int((g > MAX_TRANSITIONS).sum()),
            'failing_frames': int(self.failing(rule).sum()),
            'worst': worst,
            'worst_at': float(np.argmax(self.counts[rule, 'general']) / self.fps) if len(g) else 0.0,
            'fail_stretches': self.stretches(self.failing(rule)),
            'extended_frames': int(self.extended_only(rule).sum()),
            'extended_stretches': self.stretches(self.extended_only(rule)),
            'red_failing_seconds': int((self.per_second(rule, 'red') > MAX_TRANSITIONS).sum()),
            'red_worst': int(self.counts[rule, 'red'].max()) if len(g) else 0,
            'red_extended_frames': int(self.extended_only(rule, 'red').sum()),
            'general': self.verdict(rule), 'red': self.verdict(rule, 'red'),
        }
