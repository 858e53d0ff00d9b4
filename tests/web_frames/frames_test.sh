#!/usr/bin/env bash
# The same frames from the same signals: the web build's kx52-capture, run by
# node, against the Linux kx52-capture (tests/frames/compare_frames.sh).
#   frames_test.sh LINUX_CAPTURE MUSIC FRAMES FPS NODE WEB_CAPTURE_JS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../frames/compare_frames.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compare_frames web "$1" "$2" "$3" "$4" "$work" -- "$5" "$6"
