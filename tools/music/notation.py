"""Small text notation for the score: note names, melody lines, drum grids.

Melody lines are written as 'D5/2 F5/1 r/1 ...': a note name (or r for a
rest) and a length in eighth notes; '|' marks bar lines and each bar must add
up to a whole 4/4 bar, so a slip in the score fails loudly instead of
shifting every later note.  Drum grids are 16 steps a bar, one character a
step: '.' is silence, a digit 1-9 is a hit whose velocity grows with it.
Does not do: tuplets, ties across bars (write the longer note), time
signatures other than 4/4.
"""

STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
EIGHTHS_PER_BAR = 8


def pitch(name):
    """MIDI key number of a name like 'C4' (60), 'Bb2', 'C#5'."""
    letter, rest = name[0].upper(), name[1:]
    semis = STEPS[letter]
    while rest and rest[0] in '#b':
        semis += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


def melody(text):
    """Parse a melody line into (start beat, length in beats, key) tuples."""
    notes, pos = [], 0.0
    for bar_no, bar in enumerate(text.split('|')):
        bar_len = 0
        for token in bar.split():
            name, length = token.split('/')
            eighths = float(length)
            if name != 'r':
                notes.append((pos + bar_len * 0.5, eighths * 0.5, pitch(name)))
            bar_len += eighths
        if bar_len != EIGHTHS_PER_BAR:
            raise ValueError(f'bar {bar_no + 1} of {text[:40]!r}... '
                             f'has {bar_len} eighths')
        pos += 4.0
    return notes


def grid(pattern):
    """Parse a 16-step drum bar into (start beat, velocity) pairs."""
    if len(pattern) != 16:
        raise ValueError(f'drum bar {pattern!r} must have 16 steps')
    return [(i * 0.25, 30 + int(c) * 10) for i, c in enumerate(pattern)
            if c != '.']


# Chord spellings in D minor: the bass root (octave 2) and a close pad
# voicing around middle C that moves little from chord to chord.
CHORDS = {
    'Dm': ('D2', ['D4', 'F4', 'A4']),
    'Bb': ('Bb1', ['D4', 'F4', 'Bb4']),
    'F': ('F2', ['C4', 'F4', 'A4']),
    'C': ('C2', ['C4', 'E4', 'G4']),
    'A': ('A1', ['C#4', 'E4', 'A4']),
    'Gm': ('G1', ['D4', 'G4', 'Bb4']),
    'Eb': ('Eb2', ['Eb4', 'G4', 'Bb4']),
}


def chord_root(name):
    return pitch(CHORDS[name][0])


def chord_tones(name):
    return [pitch(n) for n in CHORDS[name][1]]


# The scale the harmony line moves in: D natural minor, raised seventh over A.
SCALE = [pitch(n) % 12 for n in ('D4', 'E4', 'F4', 'G4', 'A4', 'Bb4', 'C4')]


def third_below(key, chord):
    """The scale tone a third below key (C# instead of C over an A chord);
    for a tone outside the scale, the chord tone 3 to 5 semitones below."""
    pc = key % 12
    if pc not in SCALE and pc != 1:
        tones = {t % 12 for t in chord_tones(chord)}
        return next(key - d for d in (3, 4, 5) if (key - d) % 12 in tones)
    if pc == 1:  # C#: the raised seventh, counted as the scale's C
        key, pc = key - 1, 0
    idx = SCALE.index(pc)
    target = SCALE[(idx - 2) % 7]
    down = (pc - target) % 12
    out = key - down
    if chord == 'A' and out % 12 == 0:
        out += 1
    return out
