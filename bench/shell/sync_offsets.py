#!/usr/bin/python3
"""Per-click offsets between the sound a sink played and the picture that
answered it, from two recordings stamped with the wall clock (run by
run_sync_bench.sh):

  sound.nut    the sink's monitor, 44,100 Hz stereo 16-bit, packet pts in s
  picture.nut  screen grabs of the show's caption band, grey, one pts per grab

A click is the first sample above a quarter of full scale after at least
100 ms below it. The picture answers when its caption band (the top 30 of the
picture's 200 rows, which a loud frame lights with a new caption) comes up
from the dark of silence. The answer is placed halfway between the last grab
without it and the first grab with it; half that gap is the reading's
uncertainty, and an answer between grabs more than 16 ms apart (the grabber
held up) is not read.

  sync_offsets.py DIR [--stall STOPPED RESUMED] [--verbose]

With --stall (wall-clock seconds of SIGSTOP and SIGCONT), the clicks before
the stop and those after the show went on are summed up apart, and the first
clicks after it are listed.
"""
import argparse
import json
import subprocess
import sys

import numpy as np

RATE = 44100
CLICK = 0.25 * 32768          # a sample this loud starts a click
QUIET_BEFORE = int(0.1 * RATE)
BAND_RISE = 10.0              # grey levels above silence's band that count as an answer
TOO_LATE = 0.2                # s after a click: no answer by then counts as missed
LONGEST_GRAB_GAP = 0.016      # s between the grabs around an answer, or it is not read
LATE, EARLY = 0.040, -0.060   # how far the picture may be behind or ahead of the sound
FRAME = 1 / 60


def probe(path, stream, entries):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                          entries, "-of", "json", path], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def decode(path, fmt, *extra):
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, *extra, "-f", fmt, "-"],
                          check=True, capture_output=True).stdout


def sound(path):
    """Samples (peak of the two channels) and each sample's time in s."""
    packets = probe(path, "a", "packet=pts_time,size")["packets"]
    pts = np.array([float(p["pts_time"]) for p in packets])
    frames = np.array([int(p["size"]) // 4 for p in packets])
    samples = np.frombuffer(decode(path, "s16le"), dtype="<i2").reshape(-1, 2).astype(np.int32)
    if len(samples) != frames.sum():
        sys.exit(f"sound: {len(samples)} samples decoded, packets hold {frames.sum()}")
    first = np.cumsum(frames) - frames
    times = np.repeat(pts, frames) + (np.arange(len(samples)) - np.repeat(first, frames)) / RATE
    # Packets stamped apart from where their sample count puts them: the
    # recorder's timing jitter, reported so a reader can judge it.
    drift = np.abs(np.diff(pts) - frames[:-1] / RATE)
    return np.abs(samples).max(axis=1), times, float(drift.max()) if len(drift) else 0.0


def clicks(peak, times):
    loud = peak > CLICK
    seen = np.concatenate([[0], np.cumsum(loud)])
    i = np.arange(len(peak))
    quiet_before = seen[i] - seen[np.maximum(i - QUIET_BEFORE, 0)] == 0
    return times[np.where(loud & quiet_before & (i >= QUIET_BEFORE))[0]]


def picture(path):
    """Each grab's time in s and its mean grey, and how many grabs were left out."""
    info = probe(path, "v", "stream=width,height:packet=pts_time")
    w, h = info["streams"][0]["width"], info["streams"][0]["height"]
    times = np.array([float(p["pts_time"]) for p in info["packets"]])
    grabs = np.frombuffer(decode(path, "rawvideo", "-fps_mode", "passthrough"), dtype=np.uint8)
    grabs = grabs.reshape(-1, h, w)[: len(times)]
    band = grabs.astype(np.float32).mean(axis=(1, 2))
    times = times[: len(band)]
    # A grab stamped no later than the one before it cannot be placed.
    keep = np.concatenate([[True], np.diff(times) > 0])
    return times[keep], band[keep], int(np.count_nonzero(~keep))


def answers(click_times, grab_times, band):
    """For each click: (picture time - sound time, uncertainty), or why not."""
    lit = band > np.median(band) + BAND_RISE
    result = []
    for n, t in enumerate(click_times):
        start = (click_times[n - 1] + t) / 2 if n else t - 0.2
        k = np.searchsorted(grab_times, start)
        if k == 0 or lit[k - 1]:
            result.append("picture not dark before it")
            continue
        stop = np.searchsorted(grab_times, t + TOO_LATE)
        hit = np.nonzero(lit[k:stop])[0]
        if len(hit) == 0:
            result.append("no answer")
            continue
        j = k + hit[0]
        if grab_times[j] - grab_times[j - 1] > LONGEST_GRAB_GAP:
            result.append("grabber held up at the answer")
            continue
        seen = (grab_times[j - 1] + grab_times[j]) / 2
        result.append((seen - t, (grab_times[j] - grab_times[j - 1]) / 2))
    return result


def summary(label, offsets):
    if not offsets:
        print(f"{label}: no clicks answered")
        return
    ms = np.array(offsets) * 1000
    worst = ms[np.argmax(np.abs(ms))]
    outside = np.count_nonzero((ms > LATE * 1000) | (ms < EARLY * 1000))
    print(f"{label}: {len(ms)} clicks, picture minus sound: median {np.median(ms):+.1f} ms, "
          f"95th percentile {np.percentile(ms, 95):+.1f} ms, 5th {np.percentile(ms, 5):+.1f} ms, "
          f"worst {worst:+.1f} ms; {outside} outside {EARLY * 1000:+.0f}..{LATE * 1000:+.0f} ms")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--stall", type=float, nargs=2, help="wall-clock times (s) of SIGSTOP and SIGCONT")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()

    peak, sound_times, jitter = sound(f"{a.dir}/sound.nut")
    click_times = clicks(peak, sound_times)
    grab_times, band, unplaced = picture(f"{a.dir}/picture.nut")
    gaps = np.diff(grab_times)
    print(f"sound: {len(click_times)} clicks; packet stamps within {jitter * 1000:.1f} ms of their sample count")
    print(f"screen: {len(grab_times)} grabs ({unplaced} left out, stamped out of order), gap median "
          f"{np.median(gaps) * 1000:.1f} ms, 95th percentile {np.percentile(gaps, 95) * 1000:.1f} ms, "
          f"longest {gaps.max() * 1000:.1f} ms")

    found = answers(click_times, grab_times, band)
    stopped, resumed = a.stall if a.stall else (None, None)
    steady, after_stall = [], []
    for t, f in zip(click_times, found):
        if a.verbose:
            text = f if isinstance(f, str) else f"{f[0] * 1000:+7.1f} ms (+-{f[1] * 1000:.1f})"
            print(f"  click at {t - click_times[0]:8.3f} s: {text}")
        if resumed is not None and t >= resumed:
            after_stall.append((t - resumed, f if isinstance(f, str) else f[0]))
        elif not isinstance(f, str) and (resumed is None or t < stopped):
            steady.append(f[0])
    for why in sorted({f for f in found if isinstance(f, str)}):
        print(f"clicks not read, {why}: {found.count(why)}")
    uncert = [f[1] for f in found if not isinstance(f, str)]
    if uncert:
        print(f"reading uncertainty (half the grab gap): median {np.median(uncert) * 1000:.1f} ms, "
              f"worst {max(uncert) * 1000:.1f} ms")
    summary("before the stall" if resumed else "all clicks", steady)
    if resumed is not None:
        summary("after the stall", [o for _, o in after_stall if not isinstance(o, str)])
        for since, o in after_stall[:5]:
            text = o if isinstance(o, str) else f"{o * 1000:+.1f} ms"
            print(f"  click {since * 1000:5.0f} ms after SIGCONT: {text}")
        bad = [since for since, o in after_stall if o == "no answer" or (not isinstance(o, str) and not EARLY <= o <= LATE)]
        if bad:
            print(f"after the stall: last click unanswered or outside tolerance {max(bad) * 1000:.0f} ms after SIGCONT")
        else:
            print("after the stall: every click read was answered within tolerance")
    if steady:
        ms = np.array(steady)
        met = abs(np.median(ms)) <= FRAME + 1e-9 and ms.max() <= LATE and ms.min() >= EARLY
        print("targets (median within one frame, every click within tolerance):", "met" if met else "NOT met")


if __name__ == "__main__":
    main()
