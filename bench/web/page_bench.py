#!/usr/bin/python3
"""The web page's figures in a headless browser (Chromium, or Firefox ESR
with --browser firefox) on this machine, in a 1280 x 800 window:

- the renderer's frames a second in a loop (window.kx52Page.renderBench);
- the show itself: frame intervals over SECONDS from the page's
  requestAnimationFrame timestamps, and the frames dropped (an interval over
  1.5 times the median);
- the page's download without the music (every file of the site but
  kx52.ogg), as served and as gzip -9 would serve it;
- the first frame after OK (firstFrameAt - okAt);
- how far the show's clock is ahead of the music frame its signals analyse.

    page_bench.py [SITE_DIR] [--browser chromium|firefox] [--seconds 30] [--frames 600] [--runs 3]

SITE_DIR defaults to build-web/site. Benchmarks, not tests: they print
figures beside their targets and the machine's load, and fail only when the
page cannot be measured.
"""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Site, launch  # noqa: E402


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def download(site_dir):
    files = sorted(f for f in os.listdir(site_dir)
                   if f != "kx52.ogg" and os.path.isfile(os.path.join(site_dir, f)))
    sizes = {f: os.path.getsize(os.path.join(site_dir, f)) for f in files}
    zipped = sum(len(gzip.compress(open(os.path.join(site_dir, f), "rb").read(), 9)) for f in files)
    return sizes, zipped


def show_run(b, site, seconds):
    b.open(site.url)
    b.wait_for("window.kx52Page && kx52Page.phase === 'dialog'", 30, "no set-up dialog")
    b.key("Enter")
    b.wait_for("kx52Page.phase === 'show' && kx52Page.firstFrameAt !== null", 10, "no frame after OK")
    # Leave the page alone while it plays: every evaluation runs on its thread.
    time.sleep(seconds)
    got = b.eval("({times: kx52Page.frameTimes.slice(), ok: kx52Page.okAt, first: kx52Page.firstFrameAt,"
                 " phase: kx52Page.phase, state: kx52Page.audio().state, signals: kx52Page.signals()})")
    b.key("Escape")
    b.wait_for("kx52Page.phase === 'ended'", 5, "Escape did not end the show")
    return got


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--browser", choices=("chromium", "firefox"), default="chromium")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    print(f"browser: {args.browser}; load before:", load())
    sizes, zipped = download(args.site)
    for name, size in sizes.items():
        print(f"  {name:<16} {size:>10,} bytes")
    total = sum(sizes.values())
    print(f"download without the music: {total:,} bytes ({total / 1e6:.2f} MB; gzip -9: {zipped / 1e6:.2f} MB);"
          " target at most 2 MB")

    site = Site(args.site)
    try:
        with launch(args.browser, 1280, 800) as b:
            got = show_run(b, site, args.seconds)
            times = got["times"]
            intervals = [b - a for a, b in zip(times, times[1:])]
            median = statistics.median(intervals)
            dropped = [i for i in intervals if i > 1.5 * median]
            span = (times[-1] - times[0]) / 1000
            print(f"first frame after OK: {got['first'] - got['ok']:.0f} ms; target at most 1000 ms")
            lag = got["signals"]["elapsed"] - got["signals"]["heardFrame"] / 44.1
            print(f"the show's clock ahead of the music it analyses, after {args.seconds:.0f} s: {lag:.0f} ms")
            print(f"the show for {args.seconds:.0f} s (audio {got['state']}): {len(times)} frames in {span:.2f} s,"
                  f" {(len(times) - 1) / span:.1f} fps; intervals median {median:.2f} ms,"
                  f" longest {max(intervals):.2f} ms; dropped (over 1.5 x median): {len(dropped)};"
                  " target 60 fps, none dropped")
            if dropped:
                where = [f"{(t - times[0]) / 1000:.1f} s ({i:.0f} ms)"
                         for t, i in zip(times, intervals) if i > 1.5 * median]
                print(f"  dropped at: {', '.join(where)}")

            # After the show: the loop no longer competes with the benchmark.
            b.eval(f"kx52Page.renderBench({max(1, args.frames // 10)})")  # warm up
            rates = []
            for _ in range(args.runs):
                ms = b.eval(f"kx52Page.renderBench({args.frames})")
                rates.append(args.frames / (ms / 1000))
            print(f"renderer in the page: {args.frames} frames a run, {', '.join(f'{r:.0f}' for r in rates)} fps"
                  f" (best {max(rates):.0f}, median {statistics.median(rates):.0f}); target at least 240")
    finally:
        site.close()
    print("load after:", load())


if __name__ == "__main__":
    main()
