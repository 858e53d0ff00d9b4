#!/usr/bin/python3
"""sound_match.py against recordings made up from a music of its own (noise
beats of irregular spacing over a quiet chord), each with one fault a sink
could show: it must pass the faithful one and name each fault."""
import os
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:
    print("SKIP: python3-numpy is not installed")
    sys.exit(77)

RATE = 44100
MATCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound_match.py")


def music(seconds=70):
    rng = np.random.default_rng(52)
    t = np.arange(seconds * RATE) / RATE
    x = 0.02 * (np.sin(2 * np.pi * 220 * t) + np.sin(2 * np.pi * 277 * t) + np.sin(2 * np.pi * 330 * t))
    at = 0.0
    while at < seconds - 1:
        i = int(at * RATE)
        n = int(0.25 * RATE)
        x[i:i + n] += 0.3 * rng.standard_normal(n) * np.exp(-np.arange(n) / (0.05 * RATE))
        at += rng.uniform(0.2, 0.7)
    return x.astype(np.float32)


def write_wav(path, x):
    s = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(np.repeat(s[:, None], 2, axis=1).tobytes())


def main():
    m = music()
    lead = np.zeros(RATE // 2, np.float32)
    played = np.concatenate([lead, m[:36 * RATE]])
    at = 15 * RATE
    gap = played.copy()
    gap[at:at + int(0.02 * RATE)] = 0
    slow = np.interp(np.arange(0, len(played), 0.995), np.arange(len(played)), played).astype(np.float32)
    cases = [  # name, recording, mode, expected exit code, words the report must hold
        ("as played", played, "music", 0, "at most 0 in a second"),
        ("20 ms of silence", gap, "music", 1, "blocks of 5 ms silent"),
        ("10 ms skipped", np.concatenate([played[:at], played[at + int(0.01 * RATE):]]), "music", 1, "gap or skip"),
        ("30 ms skipped at the start", np.concatenate([played[:RATE], played[RATE + int(0.03 * RATE):]]),
         "music", 1, "as the sound started"),
        ("6 dB down", played * 0.5, "music", 1, "not full volume"),
        ("0.5 % slow", slow, "music", 1, "from the music's tempo"),
        ("another passage", np.concatenate([lead, m[30 * RATE:]]), "music", 1, "do not match the music"),
        ("no sound", np.zeros(40 * RATE, np.float32), "music", 1, "no sound at all"),
        ("muted", np.zeros(5 * RATE, np.float32), "silence", 0, "peak 0.00000"),
        ("not muted", played[:5 * RATE], "silence", 1, "sound where there should be none"),
    ]
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        music_path = os.path.join(tmp, "music.f32")
        np.repeat(m[:, None], 2, axis=1).tofile(music_path)
        for name, recording, mode, code, words in cases:
            wav = os.path.join(tmp, "rec.wav")
            write_wav(wav, recording)
            args = [music_path, wav, "30"] if mode == "music" else [wav]
            run = subprocess.run([sys.executable, MATCH, mode] + args, capture_output=True, text=True)
            ok = run.returncode == code and words in run.stdout
            print(f"{'ok  ' if ok else 'FAIL'} {name}: exit code {run.returncode}")
            if not ok:
                print(f"  expected exit code {code} and '{words}' in:\n{run.stdout}{run.stderr}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
