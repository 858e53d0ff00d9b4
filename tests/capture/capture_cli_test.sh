#!/usr/bin/env bash
# kx52-capture as a user runs it: a real MP4 checked with ffprobe, repeatable
# raw frames, signals replay, and clean refusals of bad input.
# usage: capture_cli_test.sh CAPTURE MUSIC VERSION
set -u
cap=$1 music=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"

# A two-second capture: one video and one audio stream, 1280x960, 120 frames, 2 s.
"$cap" --music "$music" --to 2 "$tmp/two.mp4" 2>"$tmp/err"
expect "two-second capture exit code" $? 0
probe() { ffprobe -v error "$@" -of default=noprint_wrappers=1:nokey=1 "$tmp/two.mp4" | tr '\n' ' ' | sed 's/ $//'; }
expect "stream types" "$(probe -show_entries stream=codec_type)" "video audio"
expect "video size" "$(probe -select_streams v -show_entries stream=width,height)" "1280 960"
expect "video codec" "$(probe -select_streams v -show_entries stream=codec_name)" "h264"
expect "audio codec" "$(probe -select_streams a -show_entries stream=codec_name)" "aac"
expect "frame count" "$(probe -select_streams v -count_frames -show_entries stream=nb_read_frames)" "120"
dur=$(probe -show_entries format=duration)
if awk -v d="$dur" 'BEGIN { exit !(d > 1.95 && d < 2.1) }'; then ok; else bad "duration $dur, wanted 2 s"; fi
expect "video length, its last frame included" "$(probe -select_streams v -show_entries stream=duration)" "2.000000"
expect "no temporary file left" "$(ls -A "$tmp" | grep -c partial)" 0
expect "colour tags" "$(probe -select_streams v -show_entries stream=pix_fmt,color_range,color_space,color_primaries)" \
  "yuv420p tv bt709 bt709"

# The video carries the rendered frames: a lossless encode at 4x4 blocks holds
# each frame's BT.709 values, every sample within half a level.
"$cap" --music "$music" --from 1 --to 1.25 --crf 0 --size 1280x800 "$tmp/exact.mkv"
"$cap" --music "$music" --from 1 --to 1.25 --raw-out "$tmp/exact.raw"
ffmpeg -v error -i "$tmp/exact.mkv" -fps_mode passthrough -f rawvideo -pix_fmt yuv420p "$tmp/exact.yuv"
/usr/bin/python3 - "$tmp/exact.raw" "$tmp/exact.yuv" <<'PY' && ok || bad "the lossless video does not hold the rendered frames"
import sys, numpy as np
raw = np.fromfile(sys.argv[1], np.uint8).reshape(-1, 200, 320, 4)[..., :3].astype(float)
yuv = np.fromfile(sys.argv[2], np.uint8).reshape(-1, 1280 * 800 * 3 // 2)
assert len(raw) == len(yuv) == 15, (len(raw), len(yuv))
b, g, r = raw[..., 0], raw[..., 1], raw[..., 2]
l = 0.2126 * r + 0.7152 * g + 0.0722 * b
want = [16 + l * 219 / 255, 128 + (b - l) * 112 / 255 / 0.9278, 128 + (r - l) * 112 / 255 / 0.7874]
y = yuv[:, :1024000].reshape(-1, 800, 1280)[:, ::4, ::4]
u = yuv[:, 1024000:1280000].reshape(-1, 400, 640)[:, ::2, ::2]
v = yuv[:, 1280000:].reshape(-1, 400, 640)[:, ::2, ::2]
for got, w in zip((y, u, v), want):
    assert np.abs(got - w).max() < 0.51, np.abs(got - w).max()
PY

# Same input, same frames; and a recorded signals file replays to the same frames.
"$cap" --music "$music" --to 1.5 --down-at 0.5 --raw-out "$tmp/a.raw" --signals-out "$tmp/a.sig"
"$cap" --music "$music" --to 1.5 --down-at 0.5 --raw-out "$tmp/b.raw"
"$cap" --music "$music" --signals-in "$tmp/a.sig" --raw-out "$tmp/c.raw"
expect "raw size" "$(stat -c %s "$tmp/a.raw")" $((90 * 256000))
expect "signals size" "$(stat -c %s "$tmp/a.sig")" $((90 * 4108))
cmp -s "$tmp/a.raw" "$tmp/b.raw" && ok || bad "two captures of the same span differ"
cmp -s "$tmp/a.raw" "$tmp/c.raw" && ok || bad "replayed signals give other frames"
# --from renders the frames before it but writes only the rest.
"$cap" --music "$music" --from 1 --to 1.5 --down-at 0.5 --raw-out "$tmp/d.raw"
tail -c $((30 * 256000)) "$tmp/a.raw" | cmp -s - "$tmp/d.raw" && ok || bad "--from 1 is not the tail of the full capture"
"$cap" --music "$music" --to 0.1 --raw-out - | cmp -s - <(head -c $((6 * 256000)) "$tmp/a.raw") && ok || bad "raw frames on standard output differ"

# Bad input: a one-line error, exit code 2, nothing under OUTPUT's name.
refuse() {
  local what=$1 out=$2; shift 2
  rm -f "$out"
  "$@" 2>"$tmp/err" >/dev/null
  local rc=$?
  if [ $rc -eq 2 ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] && [ ! -e "$out" ] && ! ls -A "$tmp" | grep -q partial; then ok
  else bad "$what: exit $rc, stderr: $(cat "$tmp/err")"; fi
}
printf 'not vorbis at all' >"$tmp/garbage.ogg"
head -c 100 /dev/zero >"$tmp/short.sig"
refuse "missing music" "$tmp/x.mp4" "$cap" --music "$tmp/none.ogg" --to 1 "$tmp/x.mp4"
refuse "undecodable music" "$tmp/x.mp4" "$cap" --music "$tmp/garbage.ogg" --to 1 "$tmp/x.mp4"
refuse "unwritable output" "$tmp/no/such/dir/x.mp4" "$cap" --music "$music" --to 1 "$tmp/no/such/dir/x.mp4"
refuse "signals file of a partial record" "$tmp/x.raw" "$cap" --signals-in "$tmp/short.sig" --raw-out "$tmp/x.raw"
refuse "unknown option" "$tmp/x.mp4" "$cap" --bogus "$tmp/x.mp4"
refuse "bad fps" "$tmp/x.mp4" "$cap" --fps sixty "$tmp/x.mp4"
refuse "odd size" "$tmp/x.mp4" "$cap" --size 13x7 "$tmp/x.mp4"
refuse "empty span" "$tmp/x.mp4" "$cap" --from 3 --to 2 "$tmp/x.mp4"
refuse "no output" "$tmp/x.mp4" "$cap" --music "$music"

# The video is made in the process: no ffmpeg program is needed, and a file
# name is only ever a file's name, even one that reads like a protocol.
mkdir -p "$tmp/in/pipe:1"
(cd "$tmp/in" && env PATH=/nonexistent "$cap" --music "$music" --to 0.2 pipe:1/v.mp4 >"$tmp/stdout" 2>"$tmp/err")
exited "no ffmpeg on PATH, a protocol-like folder" 0 "$tmp/err"
expect "the video is in that folder" "$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
  -of default=noprint_wrappers=1:nokey=1 "$tmp/in/pipe:1/v.mp4")" 12
expect "nothing went to standard output" "$(stat -c %s "$tmp/stdout")" 0

expect "--version" "$("$cap" --version)" "kx52-capture $version"

report
