#!/usr/bin/env bash
# Where kx52-capture writes: files are replaced only when complete, anything
# else (a device, a FIFO, a descriptor) is written in place and never replaced,
# and every failed write is an error with the system's reason.
# Needs root for the private device node and the small tmpfs; without root
# those cases fall back to a file-size limit or are skipped (said on stdout).
# usage: capture_outputs_test.sh CAPTURE MUSIC
set -u
cap=$1 music=$2
tmp=$(mktemp -d)
cleanup() {
  mountpoint -q "$tmp/small" 2>/dev/null && umount "$tmp/small"
  rm -rf "$tmp"
}
trap cleanup EXIT
source "$(dirname "$0")/checks.sh"
frame=256000
partials() { find "$1" -maxdepth 1 -name '.*.partial-*' | wc -l; }

# The reference: six frames on standard output.
"$cap" --music "$music" --to 0.1 --raw-out - >"$tmp/ref.raw"
expect "reference size" "$(stat -c %s "$tmp/ref.raw")" $((6 * frame))

# A character device: written into, still a device afterwards. A private node
# of the null device, never the system's own.
if [ "$(id -u)" = 0 ]; then
  mknod -m 666 "$tmp/null" c 1 3
  mknod -m 666 "$tmp/null.mp4" c 1 3
  "$cap" --music "$music" --to 0.1 --raw-out "$tmp/null" --signals-out "$tmp/null" 2>"$tmp/err"
  expect "raw and signals into a device: exit code" $? 0
  expect "the device is still a device" "$(stat -c %F "$tmp/null")" "character special file"
  "$cap" --music "$music" --to 0.2 "$tmp/null.mp4" 2>"$tmp/err"
  exited "video into a device" 0 "$tmp/err"
  expect "the video device is still a device" "$(stat -c %F "$tmp/null.mp4")" "character special file"
  expect "no temporary file beside the devices" "$(partials "$tmp")" 0
else
  echo "skipped: device targets (needs root for mknod)"
fi

# A FIFO with a reader: the reader gets every byte, the FIFO stays a FIFO.
mkfifo "$tmp/fifo" "$tmp/fifo.mkv"
timeout 60 cat "$tmp/fifo" >"$tmp/from-fifo.raw" &
reader=$!
"$cap" --music "$music" --to 0.1 --raw-out "$tmp/fifo"
expect "raw into a FIFO: exit code" $? 0
wait $reader
cmp -s "$tmp/ref.raw" "$tmp/from-fifo.raw" && ok || bad "the FIFO's reader got other bytes than standard output"
expect "the FIFO is still a FIFO" "$(stat -c %F "$tmp/fifo")" "fifo"
timeout 60 cat "$tmp/fifo.mkv" >"$tmp/from-fifo.mkv" &
reader=$!
"$cap" --music "$music" --to 0.5 "$tmp/fifo.mkv" 2>"$tmp/err"
exited "video into a FIFO" 0 "$tmp/err"
wait $reader
expect "video through the FIFO: streams" \
  "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$tmp/from-fifo.mkv" | tr '\n' ' ')" "video audio "
expect "video through the FIFO: frames" \
  "$(ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$tmp/from-fifo.mkv")" 30

# Descriptors by name: /dev/fd/N (a regular file behind it is not renamed
# into) and a process substitution.
"$cap" --music "$music" --to 0.1 --raw-out /dev/fd/3 3>"$tmp/fd3.raw"
expect "raw into /dev/fd/3: exit code" $? 0
cmp -s "$tmp/ref.raw" "$tmp/fd3.raw" && ok || bad "/dev/fd/3 got other bytes"
"$cap" --music "$music" --to 0.1 --raw-out >(wc -c >"$tmp/count")
expect "raw into a process substitution: exit code" $? 0
sleep 0.5
expect "the process substitution's reader got every byte" "$(tr -d ' ' <"$tmp/count")" $((6 * frame))

# A reader that goes away: an error with the reason, not a silent success.
"$cap" --music "$music" --to 2 --raw-out - 2>"$tmp/err" | head -c 1000 >/dev/null
codes=("${PIPESTATUS[@]}")
expect "reader gone: exit code" "${codes[0]}" 2
grep -q "Broken pipe" "$tmp/err" && ok || bad "reader gone: no reason given: $(cat "$tmp/err")"

# A full disk or a file-size limit: exit 2, one line with the system's reason,
# the old file untouched and no temporary file left.
full_disk() {
  local what=$1 dir=$2 reason=$3; shift 3
  printf 'old' >"$dir/out.sig"
  printf 'old' >"$dir/out.raw"
  "$@" 2>"$tmp/err"
  local rc=$?
  expect "$what: exit code" $rc 2
  expect "$what: one line on stderr" "$(wc -l <"$tmp/err")" 1
  grep -q "$reason" "$tmp/err" && ok || bad "$what: reason missing: $(cat "$tmp/err")"
  [ "$(head -c 4 "$dir/out.sig")" = old ] && ok || bad "$what: the old signals file was replaced"
  [ "$(head -c 4 "$dir/out.raw")" = old ] && ok || bad "$what: the old raw file was replaced"
  expect "$what: no temporary file left" "$(partials "$dir")" 0
}
mkdir "$tmp/small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs "$tmp/small" 2>/dev/null; then
  full_disk "signals on a full disk" "$tmp/small" "No space left on device" \
    "$cap" --music "$music" --to 5 --signals-out "$tmp/small/out.sig" --raw-out "$tmp/ref2.raw"
  full_disk "raw frames on a full disk" "$tmp/small" "No space left on device" \
    "$cap" --music "$music" --to 0.5 --raw-out "$tmp/small/out.raw"
  umount "$tmp/small"
else
  echo "skipped: tmpfs full disk (no mount here); the file-size limit below covers the same path"
fi
# The video fails the same way, from the thread that encodes it.
printf 'old' >"$tmp/small/out.mp4"
bash -c 'ulimit -f 400; "$@"' - "$cap" --music "$music" --to 2 "$tmp/small/out.mp4" 2>"$tmp/err"
expect "video over the file-size limit: exit code" $? 2
expect "video over the file-size limit: one line on stderr" "$(wc -l <"$tmp/err")" 1
grep -q "File too large" "$tmp/err" && ok || bad "video over the file-size limit: reason missing: $(cat "$tmp/err")"
expect "video over the file-size limit: the old video kept" "$(cat "$tmp/small/out.mp4")" old
expect "video over the file-size limit: no temporary file left" "$(partials "$tmp/small")" 0
full_disk "signals over the file-size limit" "$tmp/small" "File too large" \
  bash -c 'set -o pipefail; ulimit -f 400; "$@" | cat >/dev/null' - "$cap" --music "$music" --to 2 --signals-out "$tmp/small/out.sig" --raw-out -

# A regular file is replaced whole, keeping its permissions; a link to one
# stays a link.
printf 'old' >"$tmp/kept.raw"
chmod 640 "$tmp/kept.raw"
ln -s kept.raw "$tmp/link.raw"
"$cap" --music "$music" --to 0.1 --raw-out "$tmp/link.raw"
cmp -s "$tmp/ref.raw" "$tmp/kept.raw" && ok || bad "the file behind a link was not replaced"
expect "permissions kept" "$(stat -c %a "$tmp/kept.raw")" 640
expect "the link is still a link" "$(stat -c %F "$tmp/link.raw")" "symbolic link"

# Leftovers of a killed run are removed by the next run into the same folder;
# those of a process still running are not.
dead=$(sh -c 'echo $$')
printf 'x' >"$tmp/.show.mp4.partial-$dead"
printf 'x' >"$tmp/.live.raw.partial-$$"
"$cap" --music "$music" --to 0.1 --raw-out "$tmp/next.raw"
[ ! -e "$tmp/.show.mp4.partial-$dead" ] && ok || bad "a dead run's partial file was left"
[ -e "$tmp/.live.raw.partial-$$" ] && ok || bad "a live process's partial file was removed"
rm -f "$tmp/.live.raw.partial-$$"

# "--" ends the options: an OUTPUT that starts with a dash.
(cd "$tmp" && "$cap" --music "$music" --to 0.2 -- -dash.mp4 2>"$tmp/err")
exited "OUTPUT after --" 0 "$tmp/err"
[ -s "$tmp/-dash.mp4" ] && ok || bad "no video written under -dash.mp4"

report
