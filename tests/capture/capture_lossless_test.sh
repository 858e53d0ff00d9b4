#!/usr/bin/env bash
# --lossless holds the rendered frames exactly, and --verify tells an exact
# archive from a damaged one: equal (0), the first differing frame (1), or a
# clear reason why the file cannot be checked (2), never a crash. Carries the
# asan label: the whole reading path runs under AddressSanitizer too.
# usage: capture_lossless_test.sh CAPTURE MUSIC
set -u
cap=$1 music=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"
verify() { "$cap" --music "$music" --verify "$@" >"$tmp/out" 2>"$tmp/err"; }
frame=256000

# One second from 0.5 s with a Down press, beside the same frames raw.
"$cap" --music "$music" --from 0.5 --to 1.5 --down-at 0.75 --lossless "$tmp/a.mkv" 2>"$tmp/err"
exited "lossless capture" 0 "$tmp/err"
"$cap" --music "$music" --from 0.5 --to 1.5 --down-at 0.75 --raw-out "$tmp/a.raw"
probe() { ffprobe -v error "$@" -of default=noprint_wrappers=1:nokey=1 "$tmp/a.mkv" | tr '\n' ' ' | sed 's/ $//'; }
expect "streams" "$(probe -show_entries stream=codec_type)" "video audio"
expect "picture: codec, layout, size, shown 4:3" \
  "$(probe -select_streams v -show_entries stream=codec_name,pix_fmt,width,height,display_aspect_ratio)" "h264 320 200 4:3 gbrp"
# The sound is exact too: 16-bit FLAC of the music over the same span, equal
# to the ffmpeg program's own decoding of it but for the last bit (two Vorbis
# decoders), and not a sample early or late.
expect "sound: codec, samples" "$(probe -select_streams a -show_entries stream=codec_name,sample_fmt,sample_rate)" "flac s16 44100"
ffmpeg -v error -i "$tmp/a.mkv" -map 0:a -f s16le "$tmp/sound.s16"
ffmpeg -v error -ss 0.5 -t 1 -i "$music" -f s16le "$tmp/music.s16"
expect "sound: the music from 0.5 s, within one step" "$(/usr/bin/python3 -c '
import array, sys
a, b = (array.array("h", open(f, "rb").read()) for f in sys.argv[1:])
print(len(a), max(abs(x - y) for x, y in zip(a, b)) if a and len(a) == len(b) else "unequal")' "$tmp/sound.s16" "$tmp/music.s16")" "88200 1"
# The ffmpeg program decodes it to the raw frames, word for word (its RGB
# output sets the top byte, which the raw frames keep at 0).
ffmpeg -v error -i "$tmp/a.mkv" -fps_mode passthrough -vf "format=bgra,lutrgb=a=0" -f rawvideo -pix_fmt bgra "$tmp/d.raw"
expect "decoded size" "$(stat -c %s "$tmp/d.raw")" $((60 * frame))
cmp -s "$tmp/a.raw" "$tmp/d.raw" && ok || bad "the decoded lossless capture differs from the raw frames"

verify "$tmp/a.mkv"
exited "verify of an exact capture" 0 "$tmp/err"
grep -q "all 60 frames equal" "$tmp/out" && ok || bad "verify: no count of equal frames: $(cat "$tmp/out")"

# One changed byte inside frame 40's picture (show frame 70): found, and named.
eval "$(ffprobe -v error -select_streams v -show_entries packet=pos,size -of compact=p=0 "$tmp/a.mkv" | sed -n 41p | tr '|' ' ')"
cp "$tmp/a.mkv" "$tmp/b.mkv"
at=$((pos + size / 2))
byte=$(od -An -tu1 -j $at -N1 "$tmp/b.mkv" | tr -d ' ')
printf "\\$(printf '%03o' $((byte ^ 1)))" | dd of="$tmp/b.mkv" bs=1 seek=$at conv=notrunc status=none
expect "one byte changed" "$(cmp -l "$tmp/a.mkv" "$tmp/b.mkv" | wc -l)" 1
verify "$tmp/b.mkv"
exited "verify of a changed byte" 1 "$tmp/err"
grep -q "frame 70 " "$tmp/out" && ok || bad "verify of a changed byte does not name frame 70: $(cat "$tmp/out")"

# Files that cannot be checked: exit 2, one line saying why.
cannot() {
  local what=$1 reason=$2; shift 2
  verify "$@"
  local rc=$?
  if [ $rc -eq 2 ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "$reason" "$tmp/err"; then ok
  else bad "$what: exit $rc, stderr: $(cat "$tmp/err")"; fi
}
head -c $(($(stat -c %s "$tmp/a.mkv") / 2)) "$tmp/a.mkv" >"$tmp/half.mkv"
head -c 3000 "$tmp/a.mkv" >"$tmp/head.mkv"
"$cap" --music "$music" --from 0.5 --to 0.75 "$tmp/lossy.mkv"
"$cap" --music "$music" --from 0.5 --to 0.75 --signals-out "$tmp/s.sig" --raw-out "$tmp/s.raw"
"$cap" --music "$music" --signals-in "$tmp/s.sig" --from 0.5 --lossless "$tmp/replayed.nut"
sox -n -r 44100 -c 2 -b 16 -e signed-integer -t raw - synth 1 sine 440 | oggenc -Q -r -o "$tmp/other.ogg" -
cannot "cut short" "cut short" "$tmp/half.mkv"
cannot "only the header" "cut short" "$tmp/head.mkv"
cannot "not a video" "cannot read" "$(dirname "$0")/checks.sh"
cannot "music, not a video" "holds no video" "$music"
cannot "a lossy capture" "not a lossless capture" "$tmp/lossy.mkv"
cannot "no such file" "No such file" "$tmp/none.mkv"
cannot "replayed signals not given" "with --signals-in" "$tmp/replayed.nut"
cannot "other music" "other music" "$tmp/a.mkv" --music "$tmp/other.ogg"
ffmpeg -v error -i "$tmp/a.mkv" -c copy -map_metadata -1 "$tmp/bare.mkv"
cannot "no record" "no record" "$tmp/bare.mkv"

# A replayed capture (in NUT) checks with its signals given again.
"$cap" --signals-in "$tmp/s.sig" --verify "$tmp/replayed.nut" >"$tmp/out" 2>"$tmp/err"
exited "verify with --signals-in" 0 "$tmp/err"
grep -q "all 15 frames equal" "$tmp/out" && ok || bad "verify with --signals-in: $(cat "$tmp/out")"

# Only containers that keep the record take a lossless capture.
"$cap" --music "$music" --to 0.1 --lossless "$tmp/x.mp4" 2>"$tmp/err"
exited "lossless into MP4 refused" 2 "$tmp/err"
[ ! -e "$tmp/x.mp4" ] && ok || bad "a refused lossless MP4 was written"

report
