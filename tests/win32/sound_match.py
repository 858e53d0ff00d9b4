#!/usr/bin/python3
"""Whether a recording of the sink's monitor is the show's music as the show
sets it, or silence (made by sound_test.sh).

  sound_match.py music MUSIC_F32 RECORDING_WAV SECONDS
  sound_match.py silence RECORDING_WAV

music: from the recording's first sound on, for SECONDS:
- its loudness envelope (RMS in 10 ms blocks), 2 s at a time every half
  second, is found in the decode's envelope, and each stretch must sit where
  the first one puts it, within 50 ms (same tempo, nothing lost or repeated
  that a listener would hear);
- each second of the waveform, cross-correlated with the decode near that
  place, gives the lag to the sample: the lag may move by no more than a few
  ms from one second to the next (a gap or a skip moves it by its length),
  and no 5 ms of the recording may be silent where the decode is not; in
  the first second, where Wine's stream starts, one shift of up to 20 ms
  is allowed and reported (under Wine, 13.6 ms in 3 runs of 4);
- the least-squares gain of the recording over the decode is the level: the
  show plays at full volume, so within 1 dB of 1.
silence: no sample above a thousandth of full scale.
MUSIC_F32 is the decode as stereo 32-bit floats at 44,100 Hz; both it and
the recording are taken as the mean of their two channels.
"""
import sys
import wave

import numpy as np

RATE = 44100
BLOCK = 441                 # 10 ms, the envelope's block
SOUND = 0.003               # RMS above this is sound (the music plays at about 0.05)
STRETCH = 2.0               # s of envelope matched at a time
MATCH_AT_LEAST = 0.6        # its correlation with the decode where found
ENVELOPE_WITHIN = 0.050     # s from where the first stretch puts it
LAG_STEP_WITHIN = 0.004     # s the waveform's lag may move from one second to the next
START_STEP_WITHIN = 0.020   # s it may move in the first second
GAP_BLOCK = 220             # 5 ms: a block of the recording silent where the decode is not
LEVEL_WITHIN_DB = 1.0
SILENT_PEAK = 1e-3


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getframerate() == RATE, "16-bit at 44,100 Hz expected"
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    return np.frombuffer(frames, dtype="<i2").astype(np.float32).reshape(-1, channels).mean(axis=1) / 32768


def envelope(x, block=BLOCK):
    n = len(x) // block
    return np.sqrt(np.mean(x[: n * block].reshape(n, block) ** 2, axis=1))


def place(music_env, r, lo, hi):
    """The block of music_env in [lo, hi) where the envelope r matches best, and how well."""
    r = (r - r.mean()) / (r.std() + 1e-9)
    lo, hi = max(0, lo), min(len(music_env), hi + len(r))
    if hi - lo < len(r):
        return lo, 0.0
    windows = np.lib.stride_tricks.sliding_window_view(music_env[lo:hi], len(r))
    m = windows - windows.mean(axis=1, keepdims=True)
    m /= m.std(axis=1, keepdims=True) + 1e-9
    score = m @ r / len(r)
    best = int(np.argmax(score))
    return lo + best, float(score[best])


def waveform_lag(music, chunk, near, reach):
    """The music sample (within reach of near) where chunk starts, by
    normalised cross-correlation, its correlation, and the gain chunk/music."""
    lo = max(0, near - reach)
    ref = music[lo:near + reach + len(chunk)]
    if len(ref) < len(chunk) + 1:
        return near, 0.0, 0.0
    n = 1 << int(np.ceil(np.log2(len(ref) + len(chunk))))
    corr = np.fft.irfft(np.fft.rfft(ref, n) * np.conj(np.fft.rfft(chunk, n)), n)[: len(ref) - len(chunk) + 1]
    c = np.concatenate([[0.0], np.cumsum(ref.astype(np.float64) ** 2)])
    energy = c[len(chunk):] - c[: len(c) - len(chunk)]
    best = int(np.argmax(corr / np.sqrt(energy + 1e-12)))
    seg = ref[best:best + len(chunk)]
    score = float(seg @ chunk / np.sqrt((seg @ seg) * (chunk @ chunk) + 1e-12))
    gain = float(seg @ chunk / (seg @ seg + 1e-12))
    return lo + best, score, gain


def music_check(music, rec, seconds):
    problems = []
    loud = envelope(rec) > SOUND
    if not loud.any():
        return ["no sound at all in the recording"]
    first = int(np.argmax(loud)) * BLOCK
    span = int(seconds * RATE)
    if len(rec) - first < span + RATE:
        return [f"the recording holds {(len(rec) - first) / RATE:.1f} s of sound, not {seconds} s"]
    rec = rec[first:first + span]
    music_env = envelope(music)
    n = int(STRETCH / (BLOCK / RATE))
    # The first stretch, anywhere in the music's first 20 s (the show starts it from its beginning).
    start_block, score = place(music_env, envelope(rec[:n * BLOCK]), 0, int(20 * RATE / BLOCK))
    if score < MATCH_AT_LEAST:
        return [f"the first {STRETCH:.0f} s of sound are not the music (best correlation {score:.2f})"]
    print(f"sound from music time {start_block * BLOCK / RATE:.3f} s (envelope correlation {score:.2f})")

    errors, weak = [], []
    for s in range(0, len(rec) - n * BLOCK + 1, RATE // 2):
        expected = start_block + s // BLOCK
        at, score = place(music_env, envelope(rec[s:s + n * BLOCK]), expected - 100, expected + 100)
        if score < MATCH_AT_LEAST:
            weak.append((s / RATE, score))
        else:
            errors.append((at - expected) * BLOCK / RATE * 1000)
    e = np.array(errors)
    print(f"envelope: {len(e)} of {len(e) + len(weak)} stretches of {STRETCH:.0f} s found, "
          f"off the first one's line by {e.min():+.0f} to {e.max():+.0f} ms" if len(e) else "envelope: none found")
    if weak:
        t, score = min(weak, key=lambda w: w[1])
        problems.append(f"{len(weak)} stretches do not match the music (the worst at {t:.1f} s, "
                        f"correlation {score:.2f})")
    if len(e) and np.abs(e).max() > ENVELOPE_WITHIN * 1000:
        problems.append(f"the envelope strays {np.abs(e).max():.0f} ms from the music's tempo")

    lags, scores, gains = [], [], []
    near = start_block * BLOCK
    for s in range(0, span - RATE + 1, RATE):
        lag, score, gain = waveform_lag(music, rec[s:s + RATE], near + s, int(0.06 * RATE))
        lags.append(lag - s)
        scores.append(score)
        gains.append(gain)
    lags = np.array(lags)
    steps = np.abs(np.diff(lags)) / RATE * 1000
    level = 20 * np.log10(np.median(gains))
    # The first second by halves, against the second after it: a shift
    # there shows between two of them wherever in that second it falls.
    half = RATE // 2
    firsts = [waveform_lag(music, rec[h:h + half], near + h, int(0.06 * RATE))[0] - h for h in (0, half)]
    start_step = max(abs(firsts[0] - firsts[1]), abs(firsts[1] - lags[1]), abs(firsts[0] - lags[1])) / RATE * 1000
    print(f"start: in the first second the lag moved by {start_step:.1f} ms")
    print(f"waveform from 1 s: correlation {min(scores[1:]):.3f} at worst, lag moves by at most "
          f"{steps[1:].max():.1f} ms a second and {(lags[1:].max() - lags[1:].min()) / RATE * 1000:.1f} ms "
          f"in all; level {level:+.2f} dB of the decode")
    if start_step > START_STEP_WITHIN * 1000:
        problems.append(f"a gap or skip of {start_step:.1f} ms as the sound started")
    if min(scores[1:]) < 0.9:
        problems.append(f"a second of the recording is not the music's waveform (correlation {min(scores[1:]):.2f})")
    if steps[1:].max() > LAG_STEP_WITHIN * 1000:
        at = int(np.argmax(steps[1:])) + 2
        problems.append(f"a gap or skip of {steps[1:].max():.1f} ms in the second from {at} s")
    if abs(level) > LEVEL_WITHIN_DB:
        problems.append(f"the level is {level:+.2f} dB of the music's, not full volume")

    # Silent 5 ms blocks where the decode, at the lag of their second, is sounding.
    silent = 0
    for i, lag in enumerate(lags[1:], 1):
        r = envelope(rec[i * RATE:(i + 1) * RATE], GAP_BLOCK)
        m = envelope(music[lag + i * RATE:lag + (i + 1) * RATE], GAP_BLOCK)
        silent = max(silent, int(np.sum((m > 0.01) & (r < 0.1 * m))))
    print(f"silent 5 ms blocks where the music sounds, from 1 s: at most {silent} in a second")
    if silent:
        problems.append(f"{silent} blocks of 5 ms silent where the music sounds")
    return problems


def main():
    if sys.argv[1] == "silence":
        rec = read_wav(sys.argv[2])
        peak = float(np.abs(rec).max()) if len(rec) else 0.0
        print(f"silence: {len(rec) / RATE:.1f} s recorded, peak {peak:.5f}")
        if len(rec) < RATE:
            print("problem: less than a second recorded")
            return 1
        if peak > SILENT_PEAK:
            print(f"problem: sound where there should be none (peak {peak:.4f})")
            return 1
        return 0
    music = np.fromfile(sys.argv[2], dtype="<f4").reshape(-1, 2).mean(axis=1)
    problems = music_check(music, read_wav(sys.argv[3]), float(sys.argv[4]))
    for problem in problems:
        print("problem:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
