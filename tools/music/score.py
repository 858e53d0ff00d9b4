#!/usr/bin/python3
"""kx52, the show's music: the score.

Night drive through a city: D minor, 128 beats a minute, 4/4 throughout.
A bar is 1.875 s, so every section boundary in sections.tsv falls on a bar
line (30 s = 16 bars).  The hook is one rhythm, long-short-long-short-short
("DA-da-DAAA-da-da"), answered by a held note, first heard at 1:00.

Run: score.py OUTDIR  ->  OUTDIR/<stem>.mid, one General MIDI file per stem.
Stems: hits (the accents: one kick and clap every other bar, the only parts
meant to cross the show's loud threshold), beat (the groove's kick, snare,
clap and rolls, mixed under the threshold with the bed), kit (hats,
cymbals), bass, pads, pulse (the filtered pulse and arpeggios), lead (melody,
its double and harmony), keys (electric piano).
Does not do: mixing or loudness; render.sh does that with fixed gains.
"""
import csv
import os
import sys

from notation import chord_root, chord_tones, grid, melody, pitch, third_below
from song import DRUMS, Song

BPM = 128
BAR_S = 4 * 60.0 / BPM
LENGTH_S = 334.0
HERE = os.path.dirname(os.path.abspath(__file__))


def read_sections():
    """Section name -> (first bar, end bar) from sections.tsv."""
    out = {}
    with open(os.path.join(HERE, 'sections.tsv')) as f:
        rows = csv.DictReader((l for l in f if not l.startswith('#')), delimiter='\t')
        for row in rows:
            b0, b1 = float(row['start_s']) / BAR_S, float(row['end_s']) / BAR_S
            if row['name'] != 'ending' and (b0 != int(b0) or b1 != int(b1)):
                raise ValueError(f"section {row['name']} does not fall on bar lines")
            out[row['name']] = (int(b0), int(b1))
    return out


SECTIONS = read_sections()

# ---------------------------------------------------------------- harmony
THEME_CHORDS = ['Dm', 'Bb', 'F', 'C', 'Dm', 'Bb', 'F', 'A']
B_CHORDS = ['Gm', 'Bb', 'F', 'C', 'Gm', 'Bb', 'A', 'A']
BRIDGE_CHORDS = ['Gm', 'Eb', 'Bb', 'F', 'Gm', 'Eb', 'A', 'A']
ENDING_CHORDS = ['Bb', 'Bb', 'A', 'A', 'Dm', 'Dm', 'Dm', 'Dm']

CHORDS = (THEME_CHORDS * 2          # intro
          + THEME_CHORDS * 2        # build
          + THEME_CHORDS * 4        # theme
          + THEME_CHORDS * 2        # breakdown
          + THEME_CHORDS * 2 + B_CHORDS * 2 + THEME_CHORDS * 2  # variation
          + BRIDGE_CHORDS * 2       # bridge
          + THEME_CHORDS * 3 + ['A', 'A']  # finale
          + ENDING_CHORDS)          # ending

# ---------------------------------------------------------------- melodies
THEME = ('D5/2 F5/1 A5/3 G5/1 F5/1 | G5/2 F5/1 D5/5 | '
         'C5/2 F5/1 A5/3 G5/1 A5/1 | C6/2 Bb5/1 G5/5 | '
         'D5/2 F5/1 A5/3 G5/1 F5/1 | D6/2 C6/1 Bb5/3 A5/1 G5/1 | '
         'A5/2 G5/1 F5/3 E5/1 C5/1 | E5/2 F5/1 E5/3 C#5/1 A4/1')
B_THEME = ('G5/2 Bb5/1 D6/3 C6/1 Bb5/1 | A5/2 Bb5/1 F5/5 | '
           'F5/2 A5/1 C6/3 Bb5/1 A5/1 | G5/2 A5/1 E5/5 | '
           'G5/2 Bb5/1 D6/3 C6/1 Bb5/1 | D6/2 F6/1 D6/3 C6/1 Bb5/1 | '
           'A5/2 C#6/1 E6/3 D6/1 C#6/1 | A5/8')
BRIDGE_LINE = ('D5/8 | Eb5/4 G5/4 | F5/8 | F5/4 C5/4 | '
               'D5/8 | G5/4 Bb5/4 | A5/8 | A5/4 C#5/4')
ENDING_LINE = ('D5/2 F5/1 A5/3 G5/1 F5/1 | G5/2 F5/1 D5/5 | '
               'E5/2 F5/1 E5/3 C#5/1 E5/1 | A4/8 | D5/8 | r/8 | r/8 | r/8')

# ---------------------------------------------------------------- drums
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, SHAKER = 36, 38, 39, 42, 46, 49, 51, 70
FOUR = '9...9...9...9...'
BACKBEAT = '....9.......9...'
HATS_8 = '..6...6...6...6.'
HATS_16 = '4.5.4.5.4.5.4.5.'
OPEN_8 = '..7...7...7...7.'
SHAKE_16 = '3535353535353535'
ROLL_8 = '5.5.5.5.6.6.6.6.'
ROLL_16 = '3344556677889999'
FILL = '9...9...9.9.9999'

# ---------------------------------------------------------------- channels
BASS, PAD, SWEEP, CHOIR, PULSE, LEAD, DOUBLE, BRASS, EP = range(9)
STRINGS, AIR = 10, 11   # channel 9 is the drums'
VOICES = [  # stem, channel, GM program (0-based), volume, reverb, chorus, pan
    ('bass', BASS, 38, 110, 10, 0, 64),
    ('pads', PAD, 89, 100, 90, 60, 64),
    ('pads', SWEEP, 95, 90, 100, 40, 64),
    ('pads', CHOIR, 91, 70, 100, 40, 64),
    ('pulse', PULSE, 80, 90, 50, 30, 70),
    ('lead', LEAD, 81, 105, 60, 50, 64),
    ('lead', DOUBLE, 80, 70, 70, 40, 58),
    ('lead', BRASS, 62, 75, 70, 30, 72),
    ('keys', EP, 5, 110, 110, 50, 64),
    ('pads', STRINGS, 48, 100, 100, 60, 60),
    ('pads', AIR, 122, 100, 110, 0, 68),
]
DRUM_KIT = 16  # the Power kit: a punchy kick with a short tail


def bars_of(name):
    return range(*SECTIONS[name])


def beat(bar, step=0.0):
    return 4.0 * bar + step


class Piece:
    def __init__(self):
        self.song = Song(BPM, LENGTH_S)
        for stem, ch, prog, vol, rev, cho, pan in VOICES:
            s = self.song
            s.program(stem, ch, prog)
            s.cc(stem, ch, 0, 7, vol)
            s.cc(stem, ch, 0, 91, rev)
            s.cc(stem, ch, 0, 93, cho)
            s.cc(stem, ch, 0, 10, pan)
            s.cc(stem, ch, 0, 11, 127)
        for stem in ('hits', 'beat', 'kit'):
            self.song.program(stem, DRUMS, DRUM_KIT)
            self.song.cc(stem, DRUMS, 0, 91, 25)

    # -- drums
    def drum(self, stem, key, bar, pattern, scale=1.0):
        for step, vel in grid(pattern):
            self.song.note(stem, DRUMS, beat(bar, step), 0.25, key, vel * scale)

    def groove(self, bar, hats=HATS_16, open_hats=OPEN_8, kick=FOUR, back=BACKBEAT, force=1.0):
        """One bar of drums, all of it under the loud threshold: the beat
        moves the picture through the level and the spectrum without
        changing cards and captions."""
        if kick:
            self.drum('beat', KICK, bar, kick, force)
        if back:
            self.drum('beat', SNARE, bar, back, 0.8 * force)
            self.drum('beat', CLAP, bar, back, 0.9 * force)
        if hats:
            self.drum('kit', HAT, bar, hats)
        if open_hats:
            self.drum('kit', OPEN_HAT, bar, open_hats)

    def accent(self, bar, vel=110):
        """The loud moment: one kick and clap on the bar's first beat. Each one
        turns the cards and draws a new caption, so they come at most every
        other bar (3.75 s): a caption stays long enough to read, and the
        picture changes far below the rate that can trigger seizures."""
        self.song.note('hits', DRUMS, beat(bar), 0.25, KICK, vel)
        self.song.note('hits', DRUMS, beat(bar), 0.25, CLAP, vel * 0.9)

    def crash(self, bar, vel=100):
        self.song.note('kit', DRUMS, beat(bar), 2.0, CRASH, vel)

    # -- harmony
    def pad(self, bar, ch=PAD, vel=70, octave=0):
        for key in chord_tones(CHORDS[bar]):
            self.song.note('pads', ch, beat(bar), 4.0, key + 12 * octave, vel)

    def bass(self, bar, style, vel=100):
        root = chord_root(CHORDS[bar])
        if root < pitch('C2'):
            root += 12 if style == 'low' else 0
        s = self.song
        if style == 'eighths':     # the same root on every eighth
            for i in range(8):
                s.note('bass', BASS, beat(bar, i * 0.5), 0.4, root + 12, vel - (10 if i % 2 else 0))
        elif style == 'octaves':   # root and octave, the night-drive pulse
            for i in range(8):
                s.note('bass', BASS, beat(bar, i * 0.5), 0.4, root + (12 if i % 2 else 0),
                       vel - (8 if i % 2 else 0))
        elif style == 'gallop':    # eighth and two sixteenths
            for b in range(4):
                for step, up in ((0.0, 0), (0.5, 12), (0.75, 0)):
                    s.note('bass', BASS, beat(bar, b + step), 0.22, root + up, vel - (6 if step else 0))
        elif style in ('whole', 'low'):
            s.note('bass', BASS, beat(bar), 3.9, root, vel)

    def pulse(self, bar, vel=90):
        """Sixteenths on the chord's root: the filtered pulse."""
        root = chord_root(CHORDS[bar]) + 12
        if root < pitch('C3'):
            root += 12
        for i in range(16):
            accent = (0, -30, -15, -30)[i % 4]
            self.song.note('pulse', PULSE, beat(bar, i * 0.25), 0.2, root, vel + accent)

    def arp(self, bar, vel=75, octave=0):
        """Sixteenth arpeggio up and down the chord, in the pad's octave so it
        runs under the melody rather than through it."""
        tones = chord_tones(CHORDS[bar])
        shape = [0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 1]
        for i, idx in enumerate(shape):
            key = tones[idx] if idx < 3 else tones[0] + 12
            self.song.note('pulse', PULSE, beat(bar, i * 0.25), 0.2, key + 12 * octave,
                           vel + (8 if i % 4 == 0 else 0))

    def strings(self, bar, vel=70):
        """The chord held an octave above the pad: the quiet sections' bright
        bed, whose many harmonics keep the picture's bins 0 to 199 fed when
        nothing hits."""
        for key in chord_tones(CHORDS[bar]):
            self.song.note('pads', STRINGS, beat(bar), 4.0, key + 12, vel)

    def air(self, first, end, vel=118):
        """Wind over the city: a held noise wash, even across the spectrum."""
        self.song.note('pads', AIR, beat(first), beat(end) - beat(first), pitch('C4'), vel)

    # -- melody
    def line(self, stem, ch, first_bar, text, vel=100, transpose=0, harmony=False, length=0.95):
        for start, dur, key in melody(text):
            bar = first_bar + int(start // 4)
            v = vel + (10 if start % 4 == 0 else 0)
            key += transpose
            if harmony:
                key = third_below(key, CHORDS[bar])
            self.song.note(stem, ch, beat(first_bar, start), dur * length, key, v)

    def answer(self, bar, vel=70):
        """Electric piano falling through the chord in the held notes' gap."""
        tones = sorted(chord_tones(CHORDS[bar]), reverse=True)
        for i, key in enumerate([tones[0] + 24, tones[1] + 24, tones[2] + 24, tones[0] + 12]):
            self.song.note('keys', EP, beat(bar, 2.0 + i * 0.5), 0.45, key, vel - 5 * i)

    # ------------------------------------------------------------ sections
    def intro(self):
        first, end = SECTIONS['intro']
        s = self.song
        s.ramp('pads', PAD, 11, beat(first), beat(first + 4), 20, 110)
        s.ramp('pulse', PULSE, 11, beat(first), beat(first + 2), 0, 110)
        # the pulse starts dark and opens over the intro and half the build
        s.filter_offset('pulse', PULSE, beat(first), -5400)
        steps = 4 * (end + 8 - first)
        for i in range(steps + 1):
            s.filter_offset('pulse', PULSE, beat(first) + i, -5400 + 5400 * (i / steps) ** 1.5)
        s.ramp('pads', STRINGS, 11, beat(first), beat(first + 2), 40, 110)
        s.ramp('pads', AIR, 11, beat(first), beat(first + 2), 40, 120)
        self.air(first, end)
        for bar in range(first, end):
            self.pad(bar, vel=75)
            self.strings(bar, vel=92)
            self.bass(bar, 'whole', vel=70)
            if bar >= first + 1:
                self.pulse(bar, vel=85)
        s.ramp('pads', STRINGS, 11, beat(end - 2), beat(end), 110, 0)
        s.ramp('pads', AIR, 11, beat(end - 2), beat(end), 120, 0)
        s.ramp('pads', SWEEP, 11, beat(end - 4), beat(end), 0, 100)
        s.note('pads', SWEEP, beat(end - 4), 16.0, pitch('D3'), 80)

    def build(self):
        first, end = SECTIONS['build']
        # the strings carry on under the first half: with the drums low in
        # the mix, the kick and the bass alone left the picture dim there
        s = self.song
        s.ramp('pads', STRINGS, 11, beat(first), beat(first + 1), 70, 110)
        s.ramp('pads', STRINGS, 11, beat(first + 6), beat(first + 8), 110, 0)
        for bar in bars_of('build'):
            self.pad(bar, vel=70)
            k = bar - first
            if k < 8:
                self.strings(bar, vel=88)
            self.pulse(bar, vel=95 if k >= 8 else 90)
            self.bass(bar, 'eighths' if k < 8 else 'octaves', vel=90 if k < 8 else 100)
            self.groove(bar,
                        hats=HATS_8 if 4 <= k < 8 else (HATS_16 if k >= 8 else None),
                        open_hats=OPEN_8 if k >= 8 else None,
                        back=BACKBEAT if k >= 8 else None)
            if k >= 8 and k % 4 == 0:
                self.accent(bar, vel=100)
        self.drum('beat', SNARE, end - 2, ROLL_8, 0.8)
        self.drum('beat', SNARE, end - 1, ROLL_16, 0.75)
        self.song.ramp('pads', SWEEP, 11, beat(end - 4), beat(end), 0, 110)
        self.song.note('pads', SWEEP, beat(end - 4), 16.0, pitch('A3'), 90)

    def theme(self):
        first, end = SECTIONS['theme']
        # a softer arpeggio than the open pulse, so the melody stands clear
        self.song.filter_offset('pulse', PULSE, beat(first), -1500)
        for bar in bars_of('theme'):
            k = bar - first
            self.pad(bar, vel=65)
            self.arp(bar, vel=60 if k < 16 else 70)
            self.bass(bar, 'octaves')
            last = k % 8 == 7
            self.groove(bar, kick=FILL if last else FOUR, force=0.92)
            if k % 2 == 0:
                self.accent(bar)
            if k % 8 == 0:
                self.crash(bar)
        for i in range(4):
            b = first + 8 * i
            self.line('lead', LEAD, b, THEME, vel=100)
            if i >= 2:
                self.line('lead', DOUBLE, b, THEME, vel=80, transpose=12)

    def breakdown(self):
        first, end = SECTIONS['breakdown']
        s = self.song
        # the melody over strings and wind, then the pad and the dark pulse
        # creep back in
        s.ramp('pads', STRINGS, 11, beat(first), beat(first + 1), 60, 110)
        s.ramp('pads', AIR, 11, beat(first), beat(first + 1), 60, 120)
        self.air(first, end)
        for bar in range(first, end):
            self.strings(bar, vel=88)
            if bar < end - 4:
                self.bass(bar, 'whole', vel=70)
        s.ramp('pads', STRINGS, 11, beat(end - 2), beat(end), 110, 0)
        s.ramp('pads', AIR, 11, beat(end - 2), beat(end), 120, 0)
        self.line('keys', EP, first, THEME, vel=95, length=1.2)
        self.line('keys', EP, first + 8, THEME, vel=95, length=1.2)
        s.ramp('pads', PAD, 11, beat(first + 8), beat(first + 12), 0, 100)
        s.ramp('pulse', PULSE, 11, beat(first + 8), beat(first + 9), 0, 100)
        steps = 4 * 8
        for i in range(steps + 1):
            s.filter_offset('pulse', PULSE, beat(first + 8) + i, -5400 + 5000 * (i / steps) ** 2)
        for bar in range(first + 8, end):
            self.pad(bar, vel=70)
            self.pulse(bar, vel=80)
            if bar >= end - 4:
                self.bass(bar, 'eighths', vel=70)
        s.ramp('pads', SWEEP, 11, beat(end - 4), beat(end), 0, 110)
        s.note('pads', SWEEP, beat(end - 4), 16.0, pitch('D3'), 90)
        s.filter_offset('pulse', PULSE, beat(end), -1200)
        s.ramp('pads', PAD, 11, beat(end), beat(end) + 1, 100, 110)

    def variation(self):
        first, end = SECTIONS['variation']
        s = self.song
        for bar in bars_of('variation'):
            k = bar - first
            in_b = 16 <= k < 32
            self.pad(bar, vel=70)
            self.arp(bar, vel=72)
            self.bass(bar, 'gallop' if in_b else 'octaves')
            last = k % 8 == 7
            self.groove(bar, kick=FILL if last else FOUR,
                        open_hats=None if in_b else OPEN_8)
            if k % 2 == 0:
                self.accent(bar)
            if in_b:
                self.drum('kit', RIDE, bar, '7...7...7...7...')
            if k % 8 == 0:
                self.crash(bar)
        for i, text in enumerate([THEME, THEME, B_THEME, B_THEME, THEME, THEME]):
            b = first + 8 * i
            self.line('lead', LEAD, b, text, vel=104)
            self.line('lead', DOUBLE, b, text, vel=78, transpose=-12)
            if i in (1, 3, 5):
                self.line('lead', BRASS, b, text, vel=80, harmony=True)
            if i >= 4:
                for bar in range(b + 1, b + 8, 2):
                    self.answer(bar)

    def bridge(self):
        first, end = SECTIONS['bridge']
        s = self.song
        s.filter_offset('pulse', PULSE, beat(first), -2400)
        for bar in bars_of('bridge'):
            k = bar - first
            self.pad(bar, vel=75)
            self.pulse(bar, vel=80)
            self.bass(bar, 'low' if k < 12 else 'octaves', vel=95)
            if k < 12:
                self.groove(bar, kick='9.........9.....', back='........9.......',
                            hats=HATS_8, open_hats=None)
            elif k < 14:
                self.groove(bar, kick=FOUR, back=BACKBEAT, hats=HATS_16, open_hats=None)
            if k % 4 == 0 and k < 14:
                self.accent(bar, vel=100)
        for i in range(2):
            self.line('lead', LEAD, first + 8 * i, BRIDGE_LINE, vel=92)
            self.line('lead', BRASS, first + 8 * i, BRIDGE_LINE, vel=70, harmony=True)
        for i in range(16 * 4 + 1):
            s.filter_offset('pulse', PULSE, beat(first) + i, -2400 + 2400 * (i / 64.0))
        self.drum('beat', KICK, end - 2, FOUR)
        self.drum('beat', SNARE, end - 2, ROLL_8, 0.8)
        self.drum('beat', SNARE, end - 1, ROLL_16, 0.75)
        s.ramp('pads', SWEEP, 11, beat(end - 4), beat(end), 0, 115)
        s.note('pads', SWEEP, beat(end - 4), 16.0, pitch('A3'), 95)

    def finale(self):
        first, end = SECTIONS['finale']
        for bar in bars_of('finale'):
            k = bar - first
            self.pad(bar, vel=72)
            if k >= 8:
                self.pad(bar, ch=CHOIR, vel=75)
            self.arp(bar, vel=75)
            self.bass(bar, 'octaves' if k < 24 else 'eighths')
            last = k % 8 == 7 or bar == end - 1
            self.groove(bar, kick=FILL if last else FOUR, force=1.04)
            if k % 2 == 0:
                self.accent(bar, vel=118)
            if k % 4 == 0:
                self.crash(bar)
        for i in range(3):
            b = first + 8 * i
            self.line('lead', LEAD, b, THEME, vel=106)
            self.line('lead', DOUBLE, b, THEME, vel=80, transpose=-12)
            self.line('lead', BRASS, b, THEME, vel=78, harmony=True)
            for bar in range(b + 1, b + 8, 2):
                self.answer(bar, vel=75)
        # two bars on the dominant: the lead holds its A, the drums roll on
        self.song.note('lead', LEAD, beat(end - 2), 7.5, pitch('A5'), 100)
        self.song.note('lead', DOUBLE, beat(end - 2), 7.5, pitch('A4'), 75)
        self.drum('beat', SNARE, end - 1, ROLL_16, 0.75)

    def ending(self):
        first, end = SECTIONS['ending']
        s = self.song
        s.note('hits', DRUMS, beat(first), 0.25, KICK, 120)
        self.crash(first, vel=110)
        self.line('keys', EP, first, ENDING_LINE, vel=90, length=1.3)
        for bar in range(first, first + 4):
            self.pad(bar, vel=72)
            self.bass(bar, 'whole', vel=90)
        # the last chord: D minor held under the last D, fading out
        d = beat(first + 4)
        for key in chord_tones('Dm') + [pitch('D3')]:
            s.note('pads', PAD, d, 13.5, key, 72)
        s.note('bass', BASS, d, 8.0, pitch('D2'), 90)
        s.ramp('pads', PAD, 11, d + 4, d + 14, 110, 0, step=0.5)
        s.ramp('bass', BASS, 11, d + 2, d + 8, 127, 0, step=0.5)

    def build_all(self):
        for part in (self.intro, self.build, self.theme, self.breakdown,
                     self.variation, self.bridge, self.finale, self.ending):
            part()
        return self.song


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    os.makedirs(out, exist_ok=True)
    song = Piece().build_all()
    for stem in song.stems():
        song.write(stem, os.path.join(out, stem + '.mid'))
        print(stem)


if __name__ == '__main__':
    main()
