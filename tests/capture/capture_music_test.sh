#!/usr/bin/env bash
# kx52-capture takes every Ogg Vorbis file the show plays (any rate, any
# channel count, chained links), refuses the rest with the show's reason, and
# loops a short file in the sound track exactly as in the picture.
# Signals files of extreme Down counts and endless length finish promptly
# (the timeouts below stop a run that would step or read without end).
# Fixtures are made with sox and oggenc.
# usage: capture_music_test.sh CAPTURE
set -u
cap=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"
# The level word of signals record N (little-endian, bytes 4..7 of 4108).
level_of() { od -An -tu4 -j $(($2 * 4108 + 4)) -N4 "$1" | tr -d ' '; }

# oggenc gives each file its own serial number, as a chain needs.
sine() {
  sox -n -r "$2" -c "$3" -b 16 -e signed-integer -t raw - synth "$4" sine 1000 vol 0.5 |
    oggenc -Q -r -R "$2" -C "$3" -B 16 -o "$tmp/$1.ogg" -
}
sine r8000c6 8000 6 5  # libvorbisfile skips a much shorter first link of a chain
sine r96000c1 96000 1 1
sine short 44100 2 0.5
cat "$tmp/r8000c6.ogg" "$tmp/r96000c1.ogg" >"$tmp/chained.ogg"
for f in r8000c6 r96000c1 chained short; do
  "$cap" --music "$tmp/$f.ogg" --to 3 --raw-out "$tmp/$f.raw" --signals-out "$tmp/$f.sig" 2>"$tmp/err"
  exited "$f" 0 "$tmp/err"
  expect "$f: frames" "$(stat -c %s "$tmp/$f.raw" 2>/dev/null)" $((180 * 256000))
  # Loud at 0.5 s; the short file also after its end, once it has looped.
  lvl=$(level_of "$tmp/$f.sig" 30)
  [ "${lvl:-0}" -gt 0 ] && ok || bad "$f: silent at 0.5 s"
done
for frame in 45 100 170; do
  lvl=$(level_of "$tmp/short.sig" $frame)
  [ "${lvl:-0}" -gt 0 ] && ok || bad "short file: silent in the picture at frame $frame, past its end"
done

# The sound track loops the short file too: sound all through, not 0.5 s.
"$cap" --music "$tmp/short.ogg" --to 3 "$tmp/short.mkv" 2>"$tmp/err"
exited "short file video" 0 "$tmp/err"
dur=$(ffprobe -v error -select_streams a -show_entries format=duration -of csv=p=0 "$tmp/short.mkv")
awk -v d="$dur" 'BEGIN { exit !(d > 2.9 && d < 3.2) }' && ok || bad "short file: duration $dur, wanted 3 s"
for at in 0.6 1.6 2.4; do
  vol=$(ffmpeg -hide_banner -nostats -ss $at -t 0.3 -i "$tmp/short.mkv" -map 0:a -af volumedetect -f null - 2>&1 |
        sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB/\1/p')
  awk -v v="${vol:--999}" 'BEGIN { exit !(v > -20) }' && ok || bad "short file: sound track at $at s is ${vol:-missing} dB, wanted the looped sine"
done

# Not Ogg Vorbis: refused, with the reason the show gives.
sox -n -r 44100 -c 2 "$tmp/sine.wav" synth 0.5 sine 1000
"$cap" --music "$tmp/sine.wav" --to 1 --raw-out "$tmp/x.raw" 2>"$tmp/err"
expect "WAV as music: exit code" $? 2
expect "WAV as music: reason" "$(cat "$tmp/err")" \
  "kx52-capture: cannot play music file $tmp/sine.wav: it is not an Ogg Vorbis file, or it is cut short"

# Recorded Down counts of 2^32 - 1: replayed at once, to the selector it
# would reach step by step.
"$cap" --music "$tmp/short.ogg" --to 1 --raw-out "$tmp/a.raw" --signals-out "$tmp/a.sig"
for r in $(seq 5 14); do
  printf '\377\377\377\377' | dd of="$tmp/a.sig" bs=1 seek=$((r * 4108 + 4104)) conv=notrunc status=none
done
timeout 30 "$cap" --signals-in "$tmp/a.sig" --raw-out "$tmp/b.raw" 2>"$tmp/err"
exited "Down count 0xFFFFFFFF" 0 "$tmp/err"
expect "Down count 0xFFFFFFFF: frames" "$(stat -c %s "$tmp/b.raw" 2>/dev/null)" $((60 * 256000))

# A signals stream read record by record: an endless device is no problem.
timeout 30 "$cap" --signals-in /dev/zero --to 0.5 --raw-out "$tmp/z.raw" 2>"$tmp/err"
exited "signals from /dev/zero" 0 "$tmp/err"
expect "signals from /dev/zero: frames" "$(stat -c %s "$tmp/z.raw" 2>/dev/null)" $((30 * 256000))

report
