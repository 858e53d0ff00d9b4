#!/usr/bin/env bash
# The video encoder's threads (the caller renders, one runs x264, one encodes
# the sound and writes the file) through each way a capture ends: finished,
# failed while writing, and interrupted with frames still queued. Also run
# under ThreadSanitizer, where a race makes the exit code 66.
# usage: capture_threads_test.sh CAPTURE MUSIC
set -u
cap=$1 music=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"
packets() { ffprobe -v error -select_streams "$2" -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }

# The sound's decoded samples: the second exactly in FLAC, whole frames of
# 1,024 in AAC.
for kind in lossless:mkv:44100 default:mp4:45056; do
  IFS=: read -r name ext samples <<<"$kind"
  opts=()
  [ "$name" = lossless ] && opts=(--lossless)
  "$cap" --music "$music" --to 1 "${opts[@]}" "$tmp/$name.$ext" 2>"$tmp/err"
  exited "$name, one second" 0 "$tmp/err"
  expect "$name: video frames" "$(packets "$tmp/$name.$ext" v)" 60
  expect "$name: sound samples" "$(($(ffmpeg -v error -i "$tmp/$name.$ext" -map 0:a -f s16le - | wc -c) / 4))" "$samples"
done

# The file fails under the muxer's thread while the others still work.
bash -c 'ulimit -f 300; "$@"' - "$cap" --music "$music" --to 3 --lossless "$tmp/limit.mkv" 2>"$tmp/err"
exited "lossless over the file-size limit" 2 "$tmp/err"
grep -q "File too large" "$tmp/err" && ok || bad "file-size limit: reason missing: $(cat "$tmp/err")"

# Interrupted mid-show: the queues are dropped and nothing is written.
"$cap" --music "$music" --lossless "$tmp/cut.mkv" 2>"$tmp/err" &
pid=$!
for _ in $(seq 300); do
  [ -n "$(find "$tmp" -maxdepth 1 -name '.cut.mkv.partial-*' -size +100k)" ] && break
  sleep 0.1
done
kill -INT $pid
wait $pid
exited "interrupted" 2 "$tmp/err"
grep -q "interrupted; nothing written" "$tmp/err" && ok || bad "interrupted: reason missing: $(cat "$tmp/err")"
expect "interrupted: nothing left behind" "$(ls -A "$tmp" | grep -c cut)" 0
report
