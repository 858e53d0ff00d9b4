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
export KX52_KEYS=$session_dir/keys KX52_SHOT_DIR=$session_dir KX52_OUTPUT_PIXELS=1920x1080
"$test"
