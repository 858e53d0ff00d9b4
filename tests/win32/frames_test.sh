#!/usr/bin/env bash
# The same frames from the same signals: kx52-capture.exe under Wine against
# the Linux kx52-capture (tests/frames/compare_frames.sh).
#   frames_test.sh WIN_CAPTURE LINUX_CAPTURE MUSIC FRAMES FPS [EMULATED_FRAMES EMULATED_FPS]
# The last two size the comparison where 32-bit programs run under QEMU's
# emulator: there the full size took 1,820 s, past the test's 900-s limit.
set -euo pipefail
win_capture=$1
frames=$4 fps=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
source "$here/../frames/compare_frames.sh"
require_wine
if [ "${i386_way:-}" = emulated ] && [ $# -ge 7 ]; then
    echo "emulated: $6 generated frames and the show at $7 fps (natively $frames and $fps)"
    frames=$6 fps=$7
fi
make_prefix

work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"' EXIT

# The Windows tool without ffmpeg's libraries says what it cannot write.
timeout 120 "$wine" "$win_capture" --help >"$work/help.txt" 2>&1 || true
grep -q "no video outputs" "$work/help.txt" || grep -q "H.264" "$work/help.txt" ||
    { echo "FAIL: kx52-capture.exe --help did not run:"; cat "$work/help.txt"; exit 1; }

# Wine gives the Windows program the Unix file by its own path (drive Z:).
compare_frames windows "$2" "$3" "$frames" "$fps" "$work" -- timeout 1800 "$wine" "$win_capture"
