#!/usr/bin/env bash
# The music decoded and analysed in wasm (the web build's kx52-capture, run by
# node) against the Linux build, over the whole show at FPS frames a second:
# the same frames and times, the level and the spectrum within a tolerance
# (libvorbis in wasm decodes within a few 1e-7 of native, not bit for bit).
#   signals_test.sh LINUX_CAPTURE MUSIC FPS NODE WEB_CAPTURE_JS
set -euo pipefail
linux_capture=$1 music=$2 fps=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$linux_capture" ] || { echo "FAIL: no Linux capture tool at $linux_capture (build it: kx52_build build)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {  # name, capture command...
    local name=$1; shift
    "$@" --music "$music" --fps "$fps" --signals-out "$work/$name.sig" --raw-out - 2>"$work/$name.err" >/dev/null ||
        { echo "FAIL: the $name capture could not record the show's signals:"; tail -n 20 "$work/$name.err"; exit 1; }
}
record linux "$linux_capture"
record web "$4" "$5"
/usr/bin/python3 "$here/compare_signals.py" "$work/linux.sig" "$work/web.sig"
