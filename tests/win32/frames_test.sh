#!/usr/bin/env bash
# The same frames from the same signals: kx52-capture.exe under Wine against
# the Linux kx52-capture, byte for byte, over FRAMES frames of varied signals.
#   frames_test.sh WIN_CAPTURE LINUX_CAPTURE [FRAMES]
set -euo pipefail
win_capture=$1
linux_capture=$2
frames=${3:-3000}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine

work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"' EXIT
python3 "$here/make_signals.py" "$frames" "$work/signals.bin"

"$linux_capture" --signals-in "$work/signals.bin" --raw-out - | python3 "$here/frame_hashes.py" >"$work/linux.txt"
# Wine gives the Windows program the Unix file by its own path (drive Z:).
wine "$win_capture" --signals-in "$work/signals.bin" --raw-out - 2>"$work/wine.err" |
    python3 "$here/frame_hashes.py" >"$work/windows.txt"

tail -n1 "$work/linux.txt" | sed 's/^/Linux:   /'
tail -n1 "$work/windows.txt" | sed 's/^/Windows: /'
[ "$(tail -n1 "$work/linux.txt")" = "$frames frames, $((frames * 256000)) bytes" ] || {
    echo "FAIL: the Linux capture did not give $frames frames"
    exit 1
}
if ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
    first=$(diff <(head -n -1 "$work/linux.txt") <(head -n -1 "$work/windows.txt") | sed -n 's/^\([0-9]*\)[acd,].*/\1/p' | head -n1)
    differing=$(paste -d' ' <(head -n -1 "$work/linux.txt") <(head -n -1 "$work/windows.txt") | awk '$1 != $2' | wc -l)
    echo "FAIL: $differing of $frames frames differ, the first is frame $((first - 1)) (counting from 0)"
    sed 's/^/wine: /' "$work/wine.err" | tail -n 20
    exit 1
fi
echo "identical: $frames frames, $((frames * 256000)) bytes"
