#!/usr/bin/env bash
# The music decoded and analysed by the Windows build, with its own libvorbis
# and FFTW (kx52-capture.exe under Wine), against the Linux build over the
# whole show at FPS frames a second: the same frames and times, the level and
# the spectrum within the web build's tolerance (compare_signals.py).
#   signals_test.sh WIN_CAPTURE LINUX_CAPTURE MUSIC FPS [EMULATED_FPS]
set -euo pipefail
win_capture=$1 linux_capture=$2 music=$3 fps=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine
if [ "${i386_way:-}" = emulated ] && [ $# -ge 5 ]; then
    echo "emulated: the show at $5 frames a second (natively $fps)"
    fps=$5
fi
[ -x "$linux_capture" ] || { echo "FAIL: no Linux capture tool at $linux_capture (build it: kx52_build build)"; exit 1; }
make_prefix

work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"' EXIT

record() {  # name, capture command...
    local name=$1; shift
    "$@" --music "$music" --fps "$fps" --signals-out "$work/$name.sig" --raw-out - 2>"$work/$name.err" >/dev/null ||
        { echo "FAIL: the $name capture could not record the show's signals:"; tail -n 20 "$work/$name.err"; exit 1; }
}
record linux "$linux_capture"
record windows timeout 1800 "$wine" "$win_capture"
/usr/bin/python3 "$here/../web_frames/compare_signals.py" "$work/linux.sig" "$work/windows.sig"
