#!/usr/bin/env bash
# The music decoded and analysed by the Windows build, with its own libvorbis
# and FFTW (kx52-capture.exe under Wine), against the Linux build over the
# whole show at FPS frames a second, as the web build's are
# (tests/frames/compare_signals.sh).
#   signals_test.sh WIN_CAPTURE LINUX_CAPTURE MUSIC FPS [EMULATED_FPS]
set -euo pipefail
fps=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
source "$here/../frames/compare_signals.sh"
require_wine
if [ "${i386_way:-}" = emulated ] && [ $# -ge 5 ]; then
    echo "emulated: the show at $5 frames a second (natively $fps)"
    fps=$5
fi
make_prefix

work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"' EXIT
compare_signals windows "$2" "$3" "$fps" "$work" -- timeout 1800 "$wine" "$1"
