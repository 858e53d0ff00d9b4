#!/usr/bin/env bash
# console_on_mutter.sh TEST SCALE: runs the console's full-screen tests on a
# headless mutter whose 1920 x 1080 monitor has the given scale (1 or 2),
# with XWayland beside it and keys from mutter's remote-desktop service.
# The windowed case stays on sway: it needs the window's place, which mutter
# tells no one outside GNOME Shell.
set -euo pipefail
test=$1
scale=$2
source "$(dirname "$0")/mutter_session.sh"
start_mutter "$scale"
export KX52_KEYS=$session_dir/keys KX52_SHOT_DIR=$session_dir KX52_OUTPUT_PIXELS=1920x1080 KX52_SCALE=$scale \
    KX52_SCREENSHOT="/usr/bin/python3 $wayland_dir/mutter_remote.py shot $mutter_node"
# Each case in a process of its own, as the show opens its one console.
status=0
for case in $("$test" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | grep '^ConsoleOnWayland\.'); do
    "$test" --gtest_filter="$case" || status=1
done
exit $status
