#!/usr/bin/env bash
# music_opened.sh PROGRAM DIR [ARG...]
# Starts the show (or the capture tool, with its ARGs) headless (no display, SDL's dummy drivers) in DIR, watches
# its file opens and prints the kx52.ogg it opened, resolved to a full path;
# prints nothing, and the show's stderr on its own stderr, if it opened none.
# The show is stopped as soon as its music is open.
set -euo pipefail
program=$1 dir=$2
shift 2
log=$(mktemp) err=$(mktemp)
trap 'rm -f "$log" "$err"' EXIT

cd "$dir"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  strace -f -qq -e trace=openat,open -o "$log" "$program" "$@" >"$err" 2>&1 &
tracer=$!
# The show opens the one kx52.ogg it chose first thing at start-up; the
# first attempt, whether it succeeds or not, tells which one it chose.
tried='kx52\.ogg", [^)]*\) = '
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ] && ! grep -Eq "$tried" "$log" && kill -0 $tracer 2>/dev/null; do
  sleep 0.2
done
# strace holds off signals meant for itself; ending the show ends it. Every
# line of its log starts with the pid, the show's first.
show=$(awk 'NR == 1 { print $1 }' "$log")
if [ -n "$show" ] && kill -TERM "$show" 2>/dev/null; then
  for _ in $(seq 50); do kill -0 "$show" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$show" 2>/dev/null || true
fi
wait $tracer 2>/dev/null || true

first=$(grep -E -m1 "$tried" "$log" || true)
if ! grep -Eq "$tried[0-9]+$" <<<"$first"; then
  cat "$err" >&2
  exit 0
fi
readlink -f "$(sed 's/^[^"]*"\([^"]*\)".*/\1/' <<<"$first")"
