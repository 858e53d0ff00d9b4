#!/usr/bin/env bash
# x264 preset and crf against time, size and PSNR, on a span of the show.
# PSNR is taken against the capture's own lossless encode (--crf 0) of the
# same span, frame by frame, so it measures the encoder's loss alone.
# usage: bench/capture/preset_study.sh CAPTURE MUSIC FROM TO "preset:crf ..."
set -eu
cap=$(realpath "$1") music=$(realpath "$2") from=$3 to=$4 configs=$5
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cap" --music "$music" --from "$from" --to "$to" --preset ultrafast --crf 0 "$out/ref.mkv"
printf '%-10s %4s %8s %9s %8s\n' preset crf "time s" "size MB" "PSNR dB"
for c in $configs; do
  preset=${c%%:*} crf=${c##*:}
  /usr/bin/time -f %e -o "$out/t" "$cap" --music "$music" --from "$from" --to "$to" --preset "$preset" --crf "$crf" "$out/v.mp4"
  # Frames paired by their order: the two containers keep time differently.
  psnr=$(ffmpeg -hide_banner -nostats -i "$out/v.mp4" -i "$out/ref.mkv" \
           -lavfi "[0:v]setpts=N/(60*TB)[a];[1:v]setpts=N/(60*TB)[b];[a][b]psnr" -f null - 2>&1 |
         sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p')
  printf '%-10s %4s %8s %9.2f %8s\n' "$preset" "$crf" "$(cat "$out/t")" "$(echo "$(stat -c %s "$out/v.mp4") / 1048576" | bc -l)" "$psnr"
done
