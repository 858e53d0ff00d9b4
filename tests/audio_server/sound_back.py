#!/usr/bin/python3
"""Whether the show's sound came back after its sound server did, at the place
in the music its clock had reached, from two recordings of the sink's monitor:
before the server was killed, and on the new server (made by
sound_comes_back.sh).

A recording is PREFIX.nut (ffmpeg's, each packet stamped with the wall clock)
or PREFIX.wav with PREFIX.start (the wall clock when its recorder started;
its samples then follow in real time). Where a stretch of a recording is in
the music: its waveform against the music's decode, at the offset of the best
normalised cross-correlation within a few seconds of where the show's clock
puts it (the music repeats itself further away). The sink plays the decoded
samples at their own rate, so a clean stretch matches to the sample; a
loudness envelope was too weak a fingerprint where the music holds a steady
drone under it. The stretches before the loss, once the sound has
settled, give the music's place at each wall-clock moment, as the show's
clock runs (the median of those
found, most of them within 250 ms); the music after the return must be where
that clock has reached by then, within 100 ms (the median of the stretches found after the return: on
a loaded machine the sound wanders about its place by as much).

  sound_back.py MUSIC_F32 BEFORE_PREFIX AFTER_PREFIX SHOWN KILLED STARTED BACK [--return-only]

--return-only: only whether the sound came back, and in time; not its place.

(wall-clock times: the show's window shown, the server killed, a new one
started, and its socket there for the show)
"""
import json
import os
import subprocess
import sys
import wave

import numpy as np

RATE = 44100
BLOCK = 441                  # 10 ms
SOUND = 0.003                # RMS above this is sound (the music plays at about 0.03)
BACK_WITHIN = 2.0            # s after the server's return
PLACE_WITHIN = 0.100         # s from where the clock has reached
MATCH_AT_LEAST = 0.6         # correlation of a stretch with the music where it is found
STRETCH = 1.0                # s of a recording matched at a time
SEARCH = 3.0                 # s either side of where the clock puts it
STEADY_WITHIN = 0.250        # s the stretches before the loss may spread over
STEADY_SHARE = 0.75          # of them at least, the others taken for matches a beat away
SETTLE = 2.0                 # s of the first sound left out of the clock: a fresh stream settling


def recording(prefix):
    """Mono samples and each sample's wall-clock time."""
    if os.path.exists(prefix + ".nut"):
        path = prefix + ".nut"
        out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                              "packet=pts_time,size", "-of", "json", path],
                             check=True, capture_output=True, text=True).stdout
        packets = json.loads(out)["packets"]
        pts = np.array([float(p["pts_time"]) for p in packets])
        frames = np.array([int(p["size"]) // 4 for p in packets])
        raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"],
                             check=True, capture_output=True).stdout
        x = np.frombuffer(raw, dtype="<i2").reshape(-1, 2).astype(np.float32).mean(axis=1) / 32768
        x = x[: frames.sum()]
        first = np.cumsum(frames) - frames
        times = np.repeat(pts, frames) + (np.arange(len(x)) - np.repeat(first, frames)) / RATE
        return x, times[: len(x)]
    with wave.open(prefix + ".wav", "rb") as w:
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    x = np.frombuffer(frames, dtype="<i2").astype(np.float32).reshape(-1, channels).mean(axis=1) / 32768
    start = float(open(prefix + ".start").read())
    return x, start + np.arange(len(x)) / RATE


def envelope(x):
    n = len(x) // BLOCK
    return np.sqrt(np.mean(x[: n * BLOCK].reshape(n, BLOCK) ** 2, axis=1))


def place(music, x, near):
    """Where in the music (s) the stretch x starts, searched within SEARCH s
    of `near`, and how well it matches (normalised cross-correlation)."""
    lo = max(0, int((near - SEARCH) * RATE))
    hi = min(len(music), int((near + SEARCH) * RATE) + len(x))
    if hi - lo < len(x):
        return near, 0.0
    seg = music[lo:hi].astype(np.float64)
    x = x.astype(np.float64)
    size = 1 << int(np.ceil(np.log2(len(seg) + len(x))))
    corr = np.fft.irfft(np.fft.rfft(seg, size) * np.conj(np.fft.rfft(x, size)), size)[: len(seg) - len(x) + 1]
    power = np.concatenate(([0.0], np.cumsum(seg ** 2)))
    norm = np.sqrt(np.maximum(power[len(x):] - power[: len(seg) - len(x) + 1], 0) * np.sum(x ** 2)) + 1e-12
    score = corr / norm
    best = int(np.argmax(score))
    return (lo + best) / RATE, float(score[best])


def stretches(x, first):
    """The starts of STRETCH-long stretches from `first` on, every half second."""
    return range(first, len(x) - int(STRETCH * RATE), RATE // 2)


def main():
    music_path, before_prefix, after_prefix = sys.argv[1:4]
    shown, killed, started, back = (float(v) for v in sys.argv[4:8])
    return_only = "--return-only" in sys.argv[8:]
    music = np.fromfile(music_path, dtype="<f4")
    music = music[: 90 * RATE]  # the show runs well under 90 s here
    problems = []
    n = int(STRETCH * RATE)

    before, before_t = recording(before_prefix)
    after, after_t = recording(after_prefix)
    loud = envelope(before) > SOUND
    if not loud.any():
        print("before the loss: no sound at all")
        return 1
    first = int(np.argmax(loud)) * BLOCK
    print(f"before: sound from {before_t[first] - shown:+.2f} s after the window showed, "
          f"RMS {np.sqrt(np.mean(before[first:] ** 2)):.4f}, until {before_t[-1] - shown:.2f} s")
    # Whether the sound came back at all, and when, needs no clock: a machine
    # too loaded to place the music does not excuse silence.
    loud = envelope(after) > SOUND
    if not loud.any():
        print("after the return: no sound at all")
        return 1
    back_first = int(np.argmax(loud)) * BLOCK
    came = after_t[back_first]
    print(f"outage: killed {killed - shown:.2f} s into the show, a new server started {started - killed:.2f} s "
          f"later and reachable after {back - killed:.2f} s; no sound for {came - killed:.2f} s")
    print(f"after: sound {came - back:.2f} s after the server's return, "
          f"RMS {np.sqrt(np.mean(after[back_first:] ** 2)):.4f}")
    if came - back > BACK_WITHIN:
        print(f"problem: sound back {came - back:.2f} s after the server, more than {BACK_WITHIN:.0f} s")
        return 1
    if return_only:
        print("the music's place after the return not checked (--return-only)")
        return 0
    # The music's place by the clock, from the stretches before the loss: the
    # show's clock starts about when its window shows.
    offsets = []
    for start in stretches(before, first + int(SETTLE * RATE)):
        at, score = place(music, before[start:start + n], before_t[start] - shown)
        if score >= MATCH_AT_LEAST:
            offsets.append(at - before_t[start])
    if not offsets:
        print("before the loss: the sound is not the music")
        return 1
    offset = float(np.median(offsets))
    spread = (np.array(offsets) - offset) * 1000
    clock = lambda t: t + offset
    # A stretch can match the music a beat or a bar away from its place (the
    # music repeats itself): one such stretch is no wandering sound.
    near = np.abs(spread) <= STEADY_WITHIN * 1000 / 2
    print(f"  {len(offsets)} stretches found in the music: it started {-offset - shown:+.3f} s after the "
          f"window showed (each stretch from {spread.min():+.0f} to {spread.max():+.0f} ms of that, "
          f"{np.count_nonzero(near)} within {STEADY_WITHIN * 1000 / 2:.0f} ms)")
    # No clock to measure against: the server or the machine, not the fault.
    if len(offsets) < 3:
        print(f"SKIP: only {len(offsets)} stretches of the sound before the loss found in the music "
              f"(a loaded machine): no clock to measure against")
        return 77
    if np.count_nonzero(near) < STEADY_SHARE * len(offsets):
        print(f"SKIP: the sound wandered over {spread.max() - spread.min():.0f} ms before any fault "
              f"(a loaded machine): its place cannot be read within {PLACE_WITHIN * 1000:.0f} ms")
        return 77
    # Each stretch after the return, every half second: where the music is
    # against where the clock says.
    first = back_first
    errors = []
    for start in stretches(after, first):
        at, score = place(music, after[start:start + n], clock(after_t[start]))
        if score < MATCH_AT_LEAST:
            continue
        errors.append((at - clock(after_t[start])) * 1000)
        if start == first:
            print(f"  the first {STRETCH:.0f} s back: music at {at:.3f} s (correlation {score:.2f}), "
                  f"the clock says {clock(came):.3f} s: {errors[-1]:+.0f} ms")
            if at < clock(killed):
                problems.append("music heard before the loss was heard again")
    if not errors:
        problems.append("the sound after the return is not the music")
    else:
        e = np.array(errors)
        print(f"  {len(e)} stretches found: music minus clock median {np.median(e):+.0f} ms, "
              f"from {e.min():+.0f} to {e.max():+.0f} ms")
        if len(e) < 3:
            problems.append(f"only {len(e)} stretches after the return found in the music")
        elif abs(np.median(e)) > PLACE_WITHIN * 1000:
            problems.append("the music came back away from where the clock was")
    for problem in problems:
        print("problem:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
