#!/bin/bash
# Renders the score to data/kx52.ogg: score.py writes one MIDI file per stem,
# fluidsynth renders each stem with the General MIDI sound font, sox mixes
# and masters them, oggenc encodes 44,100 Hz stereo Ogg Vorbis.
# Deterministic: fluidsynth's raw float output has no dither or timestamps,
# sox runs with -R (fixed random numbers) and -D (no dither), and oggenc gets
# a fixed stream serial number.  Same score -> same bytes.
# Usage: tools/music/render.sh [out.ogg]   (needs tools/music/setup.sh first)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=${1:-$ROOT/data/kx52.ogg}
SF2=/usr/share/sounds/sf2/FluidR3_GM.sf2
PY=/usr/bin/python3
# KX52_MUSIC_WORK=dir keeps the stems and intermediate mixes there.
if [ -n "${KX52_MUSIC_WORK:-}" ]; then
  WORK=$KX52_MUSIC_WORK
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d /tmp/kx52-music.XXXXXX)
  trap 'rm -rf "$WORK"' EXIT
fi
RAW=(-t f32 -r 44100 -c 2)
LENGTH=14729400   # 334 s at 44,100 Hz, in sample frames

"$PY" "$HERE/score.py" "$WORK" > "$WORK/stems.txt"

# One stem at a time: two at once would not be faster on two cores once sox runs.
# The synth's own gain keeps each stem's float output inside full scale
# (sox clips its inputs at 1.0); the mix below sets the balance.
while read -r stem; do
  case $stem in lead) gain=0.2 ;; *) gain=0.5 ;; esac
  fluidsynth -q -n -i -r 44100 -g $gain \
    -o synth.polyphony=256 -o synth.reverb.room-size=0.7 -o synth.reverb.level=0.6 \
    -O float -T raw -F "$WORK/$stem.raw" "$SF2" "$WORK/$stem.mid" > "$WORK/$stem.log" 2>&1
done < "$WORK/stems.txt"

# Stem gains, set so the bed sits under the show's loud threshold (a 20 ms
# peak of 36/128 on the left channel) and only the accents cross it, and
# only just: each accent is then one or two loud frames, where at full
# strength its tail kept the level up for five.  The groove's drums sit low
# in the bed: every beat swings the picture's brightness through the
# spectrum, and louder they swung it past the flash limits.
G_PADS=0.55 G_BASS=0.6 G_PULSE=0.5 G_LEAD=0.42 G_KEYS=0.42 G_KIT=1.25 G_BEAT=0.25 G_HITS=0.5
# The train's hum (hum.py says why): each partial's amplitude, outside the
# bed's limiter so that the music's swells never duck it. KX52_HUM
# overrides it for trials; the committed file is rendered with the default.
HUM=${KX52_HUM:-0.006}

# sox can report a failed effect and still exit 0, so every step's output
# is checked for its length.
frames() { echo $(( $(stat -c %s "$1") / 8 )); }
need() { [ "$(frames "$1")" -ge "$2" ] || { echo "render: $1 is short" >&2; exit 1; }; }

# The bed: everything but the accents (the groove's drums too), held near
# -15 dBFS by a look-ahead limiter so loud frames come from the accents
# alone.  sox's compand cannot look ahead on two channels at once, so each
# channel is limited alone, and one pass lets short peaks through, so a
# second pass catches them.
sox -R -D -m \
  -v $G_PADS "${RAW[@]}" "$WORK/pads.raw" \
  -v $G_BASS "${RAW[@]}" "$WORK/bass.raw" \
  -v $G_PULSE "${RAW[@]}" "$WORK/pulse.raw" \
  -v $G_LEAD "${RAW[@]}" "$WORK/lead.raw" \
  -v $G_KEYS "${RAW[@]}" "$WORK/keys.raw" \
  -v $G_KIT "${RAW[@]}" "$WORK/kit.raw" \
  -v $G_BEAT "${RAW[@]}" "$WORK/beat.raw" \
  -t f32 "$WORK/bed.f32" trim 0 ${LENGTH}s
need "$WORK/bed.f32" $LENGTH
for ch in 1 2; do
  sox -R -D "${RAW[@]}" "$WORK/bed.f32" -t f32 "$WORK/bed$ch.f32" remix $ch \
    compand 0.0005,0.15 -80,-80,-18,-18,-12,-15.5,0,-15 0 -90 0.004 \
    compand 0.0005,0.15 -80,-80,-18,-18,-12,-15.5,0,-15 0 -90 0.004
  need "$WORK/bed$ch.f32" $((LENGTH / 2))
done
sox -R -D -M -t f32 -r 44100 -c 1 "$WORK/bed1.f32" -t f32 -r 44100 -c 1 "$WORK/bed2.f32" \
  -t f32 "$WORK/bedlim.f32"

"$PY" "$HERE/hum.py" "$WORK/hum.raw" $LENGTH $HUM
need "$WORK/hum.raw" $LENGTH

# The master: bed, hum and hits, a safety limiter well under full scale, the
# exact length, and a short fade so the last chord ends in silence.
# The picture's tint word reads the spectrum at 4.95 kHz against 7.1 kHz and
# turns the dark picture blue when 4.95 kHz is ahead, so a narrow notch
# (100 Hz wide) keeps that band under the other.
sox -R -D -m \
  -v 1.0 "${RAW[@]}" "$WORK/bedlim.f32" \
  -v $G_HITS "${RAW[@]}" "$WORK/hits.raw" \
  -v 1.0 "${RAW[@]}" "$WORK/hum.raw" \
  -t f32 "$WORK/mix.f32" trim 0 ${LENGTH}s equalizer 4953 100h -18
for ch in 1 2; do
  sox -R -D "${RAW[@]}" "$WORK/mix.f32" -t f32 "$WORK/mix$ch.f32" remix $ch \
    compand 0.0005,0.1 -80,-80,-6,-6,0,-3 0 -90 0.003 \
    compand 0.0005,0.1 -80,-80,-6,-6,0,-3 0 -90 0.003
done
sox -R -D -M -t f32 -r 44100 -c 1 "$WORK/mix1.f32" -t f32 -r 44100 -c 1 "$WORK/mix2.f32" \
  -e floating-point -b 32 "$WORK/master.wav" fade t 0 ${LENGTH}s 2
[ "$(soxi -s "$WORK/master.wav")" -eq $LENGTH ] || { echo "render: master is not 334 s" >&2; exit 1; }

mkdir -p "$(dirname "$OUT")"
oggenc -Q -q 4 -s 5252 -t kx52 -a kx52 -o "$OUT" "$WORK/master.wav"
echo "$OUT: $(sha256sum < "$OUT" | cut -c1-16)"
