#!/usr/bin/env bash
# x264 presets and crf values against size, speed, PSNR and SSIM, on three
# 10-second spans of different character: a quiet one (the music's break),
# a main one and the brightest one.
#
# The reference of each span is the capture's exactly scaled frames: the
# tool's own lossless encode (--crf 0) at the default size, decoded once into
# raw yuv420p. Every setting then encodes those frames with the ffmpeg
# program (the same libx264 through the same libavcodec, with the options the
# capture sets: 4 threads, a key frame every 600 frames), so the grid does not
# re-render the show up to each span for each setting. Speed is x264's alone,
# from ffmpeg's own -benchmark report: wall time, and CPU time, which is the
# steadier figure on a shared machine. Quality is ffmpeg's psnr and ssim
# filters against the reference.
#
# usage: bench/capture/preset_study.sh CAPTURE MUSIC [OUTDIR]
#   writes OUTDIR/preset_study.tsv (one line per span and setting) and, with
#   bench/capture/preset_study_plot.py, OUTDIR/preset_study.md and .png
#   (default OUTDIR: bench/capture). Settings: KX52_STUDY_GRID, e.g.
#   "ultrafast:24 veryfast:20"; spans: KX52_STUDY_SPANS, "name:from ...".
# Scratch files (about 1.1 GB a span) go to $KX52_BENCH_DIR.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cap=$(realpath "$1") music=$(realpath "$2") outdir=$(realpath "${3:-$here}")
work=${KX52_BENCH_DIR:-/tmp/kx52-capture-study}
spans=${KX52_STUDY_SPANS:-"quiet:120 main:60 bright:300"}
grid=${KX52_STUDY_GRID:-"$(for c in 20 22 24 26 28 30 32; do printf 'ultrafast:%s ' $c; done)
  $(for p in superfast veryfast faster; do for c in 20 24 28 32; do printf '%s:%s ' $p $c; done; done)"}
size=1280x960 fps=60 length=10
mkdir -p "$work" "$outdir"
tsv=$outdir/preset_study.tsv

echo "# $(date -u '+%F %H:%M UTC'), $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)" >"$tsv"
printf 'span\tpreset\tcrf\tbytes\tmbit_s\twall_s\tcpu_s\tspeed_x\tpsnr_db\tssim\n' >>"$tsv"
for s in $spans; do
  name=${s%%:*} from=${s##*:}
  ref=$work/ref-$name-$from.yuv
  if [ ! -s "$ref" ]; then
    "$cap" --music "$music" --from "$from" --to $((from + length)) --preset ultrafast --crf 0 "$work/ref.mkv"
    ffmpeg -v error -y -i "$work/ref.mkv" -fps_mode passthrough -f rawvideo -pix_fmt yuv420p "$ref"
    rm -f "$work/ref.mkv"
  fi
  for c in $grid; do
    preset=${c%%:*} crf=${c##*:}
    bench=$(ffmpeg -hide_banner -nostats -benchmark -y -f rawvideo -pix_fmt yuv420p -s $size -framerate $fps -i "$ref" \
              -c:v libx264 -preset "$preset" -crf "$crf" -g $((length * fps)) -threads 4 "$work/v.mp4" 2>&1 |
            sed -n 's/^bench: utime=\([0-9.]*\)s stime=\([0-9.]*\)s rtime=\([0-9.]*\)s/\1 \2 \3/p')
    read -r user sys wall <<<"$bench"
    # Frames paired by their order: the raw input has no timestamps of its own.
    quality=$(ffmpeg -hide_banner -nostats -i "$work/v.mp4" -f rawvideo -pix_fmt yuv420p -s $size -framerate $fps -i "$ref" \
                -lavfi "[0:v]setpts=N/(60*TB),split[a][b];[1:v]setpts=N/(60*TB),split[c][d];[a][c]psnr;[b][d]ssim" -f null - 2>&1)
    psnr=$(sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p' <<<"$quality")
    ssim=$(sed -n 's/.*SSIM.* All:\([0-9.]*\).*/\1/p' <<<"$quality")
    bytes=$(stat -c %s "$work/v.mp4")
    printf '%s\t%s\t%s\t%s\t%.2f\t%s\t%.2f\t%.2f\t%s\t%s\n' "$name" "$preset" "$crf" "$bytes" \
      "$(echo "$bytes * 8 / $length / 1000000" | bc -l)" "$wall" "$(echo "$user + $sys" | bc -l)" \
      "$(echo "$length / $wall" | bc -l)" "$psnr" "$ssim" | tee -a "$tsv"
  done
done
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$tsv"
rm -f "$work/v.mp4"
/usr/bin/python3 "$here/preset_study_plot.py" "$tsv" "$outdir/preset_study.md" "$outdir/preset_study.png"
