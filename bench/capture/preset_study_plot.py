#!/usr/bin/python3
"""The x264 study's table and plot, from preset_study.sh's TSV.

Per setting, over the spans: the mean bitrate, the mean PSNR and SSIM, and
the CPU time summed (the steadier speed figure on a shared machine). A
setting is off the front when another is smaller and better on SSIM at the
same or less CPU time. The default is the knee of the front among the
settings no slower than today's (ultrafast at crf 24, measured in the same
run): the point farthest from the straight line between the ends of that
front, in log2 bitrate against SSIM, each scaled to the range it covers.

usage: preset_study_plot.py TSV TABLE.md PLOT.png
"""
import math
import sys
from collections import defaultdict

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt

TODAY = ("ultrafast", 24)
SAME_SPEED = 1.10
PRESETS = ["ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"]


def read(path):
    rows, notes = [], []
    with open(path) as f:
        header = None
        for line in f:
            if line.startswith("#"):
                notes.append(line[1:].strip())
                continue
            cells = line.rstrip("\n").split("\t")
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells))
            for k in ("crf", "bytes"):
                row[k] = int(row[k])
            for k in ("mbit_s", "wall_s", "cpu_s", "speed_x", "psnr_db", "ssim"):
                row[k] = float(row[k])
            rows.append(row)
    return rows, notes


def summarise(rows):
    by = defaultdict(list)
    for r in rows:
        by[(r["preset"], r["crf"])].append(r)
    spans = sorted({r["span"] for r in rows})
    out = {}
    for key, rs in by.items():
        if len(rs) != len(spans):
            continue  # a setting not measured on every span is left out
        out[key] = {
            "mbit_s": sum(r["mbit_s"] for r in rs) / len(rs),
            "cpu_s": sum(r["cpu_s"] for r in rs),
            "wall_s": sum(r["wall_s"] for r in rs),
            "psnr_db": sum(r["psnr_db"] for r in rs) / len(rs),
            "ssim": sum(r["ssim"] for r in rs) / len(rs),
        }
    return out, spans


def dominated(key, s):
    a = s[key]
    return [k for k, b in s.items()
            if k != key and b["mbit_s"] < a["mbit_s"] and b["ssim"] > a["ssim"] and b["cpu_s"] <= a["cpu_s"] * SAME_SPEED]


def knee(s, candidates):
    pts = sorted(candidates, key=lambda k: s[k]["mbit_s"])
    if len(pts) < 3:
        return pts[-1]
    xs = [math.log2(s[k]["mbit_s"]) for k in pts]
    ys = [s[k]["ssim"] for k in pts]
    sx, sy = (max(xs) - min(xs)) or 1, (max(ys) - min(ys)) or 1
    p = [((x - xs[0]) / sx, (y - ys[0]) / sy) for x, y in zip(xs, ys)]
    ex, ey = p[-1]
    norm = math.hypot(ex, ey)
    # The distance above the chord from the smallest to the largest.
    above = [(ex * py - ey * px) / norm for px, py in p]
    return pts[above.index(max(above))]


def main():
    tsv, table, plot = sys.argv[1:4]
    rows, notes = read(tsv)
    s, spans = summarise(rows)
    if TODAY not in s:
        sys.exit("the study has no measurement of today's default, %s at crf %d" % TODAY)
    front = {k for k in s if not dominated(k, s)}
    candidates = [k for k in front if s[k]["cpu_s"] <= s[TODAY]["cpu_s"] * SAME_SPEED]
    chosen = knee(s, candidates)

    with open(table, "w") as f:
        f.write("# x264 settings on the show: size, speed and quality\n\n")
        f.write("Made by `bench/capture/preset_study.sh build/kx52-capture data/kx52.ogg` (%s).\n" % "; ".join(notes))
        f.write("Spans of 10 s at 1280x960, 60 fps: %s. Reference: the capture's exactly scaled frames.\n" % ", ".join(spans))
        f.write("Bitrate, PSNR and SSIM are means over the spans; CPU and wall time are x264's alone (ffmpeg's\n"
                "-benchmark), summed over the spans, and speed is the spans' show time over that wall time.\n"
                "Off the front: another setting is smaller and better on SSIM at the same or less CPU time\n"
                "(within %d %%, the scatter of one preset's CPU time seen on a busy machine).\n\n" % round((SAME_SPEED - 1) * 100))
        f.write("| preset | crf | Mbit/s | MB per 10 s | CPU s | wall s | speed x | PSNR dB | SSIM | |\n")
        f.write("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n")
        order = sorted(s, key=lambda k: (PRESETS.index(k[0]), k[1]))
        for k in order:
            v = s[k]
            mark = []
            if k == chosen:
                mark.append("**default**")
            if k == TODAY:
                mark.append("earlier default")
            if k not in front:
                mark.append("off the front")
            f.write("| %s | %d | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.4f | %s |\n" % (
                k[0], k[1], v["mbit_s"], v["mbit_s"] * 10 / 8, v["cpu_s"], v["wall_s"],
                10 * len(spans) / v["wall_s"], v["psnr_db"], v["ssim"], ", ".join(mark)))
        partial = sorted({(r["preset"], r["crf"]) for r in rows} - set(s), key=lambda k: (PRESETS.index(k[0]), k[1]))
        if partial:
            f.write("\nNot measured on every span (per span below): %s.\n" % ", ".join("%s %d" % k for k in partial))
        f.write("\nPer span:\n\n| span | preset | crf | Mbit/s | CPU s | PSNR dB | SSIM |\n|---|---|---:|---:|---:|---:|---:|\n")
        for r in sorted(rows, key=lambda r: (r["span"], PRESETS.index(r["preset"]), r["crf"])):
            f.write("| %s | %s | %d | %.1f | %.1f | %.2f | %.4f |\n" % (
                r["span"], r["preset"], r["crf"], r["mbit_s"], r["cpu_s"], r["psnr_db"], r["ssim"]))
        f.write("\nChosen: %s at crf %d, the knee of the front among the settings no slower than %s at crf %d.\n"
                % (chosen + TODAY))

    panels = spans + ["mean"]
    fig, axes = plt.subplots(1, len(panels), figsize=(5 * len(panels), 4.5), sharey=False)
    for ax, panel in zip(axes, panels):
        for preset in [p for p in PRESETS if any(r["preset"] == p for r in rows)]:
            keys = sorted(k for k in s if k[0] == preset)
            if panel == "mean":
                pts = [(s[k]["mbit_s"], s[k]["ssim"], k[1]) for k in keys]
            else:
                pts = [(r["mbit_s"], r["ssim"], r["crf"]) for r in rows
                       if r["span"] == panel and r["preset"] == preset]
                pts.sort(key=lambda p: p[2])
            if not pts:
                continue
            ax.plot([p[0] for p in pts], [p[1] for p in pts], "o-", label=preset, markersize=4,
                    color="C%d" % PRESETS.index(preset))
            for x, y, c in pts:
                ax.annotate(str(c), (x, y), fontsize=7, xytext=(3, -8), textcoords="offset points")
        if panel == "mean":
            for k, style, text in ((TODAY, "ks", "earlier default"), (chosen, "r*", "default")):
                ax.plot(s[k]["mbit_s"], s[k]["ssim"], style, markersize=12, fillstyle="none", label=text)
        ax.set_title("%s span" % panel if panel != "mean" else "mean of the spans")
        ax.set_xlabel("size, Mbit/s (labels: crf)")
        ax.set_ylabel("SSIM")
        ax.grid(alpha=0.3)
    for ax in axes:
        ax.legend(fontsize=7)
    fig.suptitle("x264 on the show at 1280x960, 60 fps: size against SSIM, one curve per preset")
    fig.tight_layout()
    fig.savefig(plot, dpi=80)
    print("default: %s at crf %d; table %s, plot %s" % (chosen + (table, plot)))


if __name__ == "__main__":
    main()
