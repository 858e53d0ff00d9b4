#!/usr/bin/env bash
# The music decoded and analysed in wasm (the web build's kx52-capture, run by
# node) against the Linux build, over the whole show at FPS frames a second
# (tests/frames/compare_signals.sh; libvorbis in wasm decodes within a few
# 1e-7 of native, not bit for bit).
#   signals_test.sh LINUX_CAPTURE MUSIC FPS NODE WEB_CAPTURE_JS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../frames/compare_signals.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compare_signals web "$1" "$2" "$3" "$work" -- "$4" "$5"
