#!/usr/bin/env bash
# console_on_sway.sh TEST KEYBOARD SCALE: runs the console's test on a
# headless sway whose 1920 x 1080 output has the given scale (1, 1.5, 2),
# with XWayland beside it and our virtual keyboard on its seat.
set -euo pipefail
test=$1
keyboard=$2
scale=$3
source "$(dirname "$0")/sway_session.sh"
start_sway "$scale"
start_keyboard "$keyboard"
export KX52_KEYS=$session_dir/keys KX52_SHOT_DIR=$session_dir KX52_OUTPUT_PIXELS=1920x1080 KX52_SCALE=$scale \
    KX52_SWAY_TREE=$wayland_dir/sway_tree.py
# Each case in a process of its own, as the show opens its one console: a
# second full-screen console in the same process, right after the first one
# went, was in about half the runs configured by sway 1.7 at its floating
# size (the protocol log shows sway's configure with 320 x 240), which the
# show never meets.
# A case that fails runs once more, and fails only if it fails again: under
# load, a case's window came up at its floating size in a new process too
# (960 x 720 at scale 1, 640 x 480 at scale 2, each once in a whole run),
# and the second try passed; a fault of ours fails both tries.
status=0
for case in $("$test" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
    "$test" --gtest_filter="$case" && continue
    echo "RETRY: $case failed once; running it again"
    "$test" --gtest_filter="$case" || status=1
done
exit $status
