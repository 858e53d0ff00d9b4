#!/usr/bin/env bash
# console_screen.sh TEST: runs the console's screen test on a private Xvfb of
# 1920 x 1080 with no window manager, so windows keep the sizes set.
set -euo pipefail
test=$1
source "$(dirname "$0")/../desktop_session.sh"
start_xvfb 1920x1080
"$test"
