"""Collects the score's events per stem and writes one MIDI file per stem.

A stem is a group of parts that the mix treats as one (the drum hits, the
bed of pads and bass, ...); each is rendered on its own so the mastering can
keep the bed under the loudness threshold while the hits rise above it.
Times are in beats at one fixed tempo.  Does not do: tempo changes, more
than 16 channels per stem.
"""
import mido

TICKS_PER_BEAT = 480
DRUMS = 9  # General MIDI percussion channel (channel 10 counted from 1)


class Song:
    def __init__(self, bpm, length_s):
        self.bpm = bpm
        self.length_beats = length_s * bpm / 60.0
        self.events = {}  # stem -> list of (tick, order, message)

    def _add(self, stem, beat, msg, order):
        tick = round(beat * TICKS_PER_BEAT)
        self.events.setdefault(stem, []).append((tick, order, msg))

    def program(self, stem, ch, prog, beat=0.0):
        self._add(stem, beat, mido.Message('program_change', channel=ch, program=prog), 0)

    def cc(self, stem, ch, beat, ctrl, value):
        value = max(0, min(127, int(round(value))))
        self._add(stem, beat, mido.Message('control_change', channel=ch, control=ctrl, value=value), 1)

    def ramp(self, stem, ch, ctrl, beat0, beat1, v0, v1, step=0.25):
        """A controller moving in a straight line from v0 to v1."""
        n = max(1, int(round((beat1 - beat0) / step)))
        for i in range(n + 1):
            self.cc(stem, ch, beat0 + (beat1 - beat0) * i / n, ctrl, v0 + (v1 - v0) * i / n)

    def filter_offset(self, stem, ch, beat, cents):
        """Shift the channel's filter cutoff by cents, via the SoundFont NRPN
        (select generator 8, initialFilterFc; data 8192 is no change and one
        step is 2 cents), which fluidsynth applies to sounding voices too."""
        data = max(0, min(16383, 8192 + int(round(cents / 2))))
        for ctrl, value in ((99, 120), (98, 8), (6, data >> 7), (38, data & 127)):
            self._add(stem, beat, mido.Message('control_change', channel=ch, control=ctrl, value=value), 1)

    def note(self, stem, ch, beat, length, key, vel):
        vel = max(1, min(127, int(round(vel))))
        self._add(stem, beat, mido.Message('note_on', channel=ch, note=key, velocity=vel), 3)
        # note-offs sort before note-ons at the same tick so repeated keys retrigger
        self._add(stem, beat + length, mido.Message('note_off', channel=ch, note=key, velocity=0), 2)

    def stems(self):
        return sorted(self.events)

    def write(self, stem, path):
        mf = mido.MidiFile(type=0, ticks_per_beat=TICKS_PER_BEAT)
        track = mido.MidiTrack()
        mf.tracks.append(track)
        track.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(self.bpm)))
        now = 0
        for tick, _, msg in sorted(self.events[stem], key=lambda e: (e[0], e[1])):
            track.append(msg.copy(time=tick - now))
            now = tick
        end = round(self.length_beats * TICKS_PER_BEAT)
        track.append(mido.MetaMessage('end_of_track', time=max(0, end - now)))
        mf.save(path)
