#!/usr/bin/env bash
# x264 preset and crf against time, size and PSNR, on a span of the show.
# PSNR is taken against the lossless render scaled the same way, both in the
# encoder's input format (yuv420p), so it measures the encoder's loss alone.
# usage: bench/capture/preset_study.sh CAPTURE MUSIC FROM TO "preset:crf ..."
set -eu
cap=$(realpath "$1") music=$(realpath "$2") from=$3 to=$4 configs=$5
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cap" --music "$music" --from "$from" --to "$to" --raw-out "$out/ref.raw"
# The capture's own chain at its default 1280x960 (tools/capture/scale_filter.cpp):
# 4x5 blocks, then linear down to 960 rows.
scale="scale=1280:1000:flags=neighbor,scale=1280:960:flags=bilinear"
printf '%-10s %4s %8s %9s %8s\n' preset crf "time s" "size MB" "PSNR dB"
for c in $configs; do
  preset=${c%%:*} crf=${c##*:}
  /usr/bin/time -f %e -o "$out/t" "$cap" --music "$music" --from "$from" --to "$to" --preset "$preset" --crf "$crf" "$out/v.mp4"
  psnr=$(ffmpeg -hide_banner -nostats -i "$out/v.mp4" -f rawvideo -pix_fmt bgr0 -s 320x200 -r 60 -i "$out/ref.raw" \
           -lavfi "[1:v]$scale,format=yuv420p[r];[0:v][r]psnr" -f null - 2>&1 |
         sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p')
  printf '%-10s %4s %8s %9.2f %8s\n' "$preset" "$crf" "$(cat "$out/t")" "$(echo "$(stat -c %s "$out/v.mp4") / 1048576" | bc -l)" "$psnr"
done
