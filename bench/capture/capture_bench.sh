#!/usr/bin/env bash
# kx52-capture's peak memory and speed, measured with /usr/bin/time -v.
# usage: bench/capture/capture_bench.sh CAPTURE MUSIC [memory|speed|all]
#   memory: a whole-show video, an hour of music with --to 3, and an endless
#           signals stream; the capture's peak resident size for each
#   speed:  the whole show beside the render alone (raw frames through a
#           pipe): at the default, at the earlier default (ultrafast, crf 24),
#           losslessly, and --verify of the lossless capture; wall time, size
# Needs sox and oggenc for the hour of music (made once, kept in $KX52_BENCH_DIR).
set -eu
cap=$(realpath "$1") music=$(realpath "$2") what=${3:-all}
work=${KX52_BENCH_DIR:-/tmp/kx52-capture-bench}
mkdir -p "$work"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs the command under /usr/bin/time -v; prints wall seconds and peak MB.
measure() {
  local label=$1; shift
  /usr/bin/time -v -o "$out/time" "$@"
  local wall peak
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$out/time" |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time")
  printf '%-44s %8.1f s %8.1f MB\n' "$label" "$wall" "$(echo "$peak / 1024" | bc -l)"
}

if [ "$what" = memory ] || [ "$what" = all ]; then
  if [ ! -s "$work/hour.ogg" ]; then
    sox -n -r 44100 -c 2 -b 16 -e signed-integer -t raw - synth 3600 sine 1000 vol 0.5 |
      oggenc -Q -r -R 44100 -C 2 -B 16 -q 0 -o "$work/hour.ogg" -
  fi
  measure "hour of music, --to 3, raw frames" sh -c '"$0" --music "$1" --to 3 --raw-out - | cat >/dev/null' "$cap" "$work/hour.ogg"
  measure "hour of music, --to 3, video" "$cap" --music "$work/hour.ogg" --to 3 "$out/hour.mp4"
  measure "signals from /dev/zero, 60 s, raw frames" sh -c '"$0" --signals-in /dev/zero --to 60 --raw-out - | cat >/dev/null' "$cap"
  measure "whole show, video at the defaults" "$cap" --music "$music" "$out/show.mp4"
fi
if [ "$what" = speed ] || [ "$what" = all ]; then
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  measure "whole show, render only (raw through a pipe)" sh -c '"$0" --music "$1" --raw-out - | cat >/dev/null' "$cap" "$music"
  measure "whole show, video at the defaults" "$cap" --music "$music" "$out/show.mp4"
  measure "whole show, ultrafast at crf 24" "$cap" --music "$music" --preset ultrafast --crf 24 "$out/old.mp4"
  measure "whole show, lossless" "$cap" --music "$music" --lossless "$out/show.mkv"
  measure "whole show, --verify of the lossless" "$cap" --music "$music" --verify "$out/show.mkv"
  for f in show.mp4 old.mp4 show.mkv; do
    stat -c %s "$out/$f" | awk -v f=$f '{ printf "%-9s %7.1f MB, %5.1f Mbit/s over 334 s\n", f, $1 / 1e6, $1 * 8 / 334 / 1e6 }'
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
