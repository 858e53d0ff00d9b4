#!/usr/bin/env bash
# The dialog with the mouse, under a window manager that gives it a title bar
# and a close box: dialog_mouse_test.sh DEMO DIR ok|closebox
#   ok:       click "sound", then OK         -> go=1 fullscreen=1 sound=0, exit 0
#   closebox: click "fullscreen", then the close box -> go=0 fullscreen=0 sound=1, exit 1
source "$(dirname "$0")/xvfb_session.sh"
demo=$1 shots=$2 mode=$3
mkdir -p "$shots"

start_xvfb
start_window_manager
start_demo "$demo"
wid=$(find_dialog)
read -r x y w h <<<"$(window_geometry "$wid")"

# The centre of a control, from its dialog-unit rectangle and the window's
# size in pixels (the dialog is 112 x 42 units).
click_units() {
    local cx=$((x + ($1 * 2 + $3) * w / 224)) cy=$((y + ($2 * 2 + $4) * h / 84))
    xdotool mousemove --sync "$cx" "$cy" click 1
}

import -window root "$session_dir/shot.png"
/usr/bin/convert "$session_dir/shot.png" -crop "$((w + 60))x$((h + 80))+$((x - 30))+$((y - 50))" +repage \
    -scale 300% "$shots/dialog_with_title_bar_x3.png"

case $mode in
ok)
    click_units 30 25 35 13   # "sound"
    click_units 79 7 29 31    # OK
    finish_demo
    expect_result "go=1 fullscreen=1 sound=0" 0
    ;;
closebox)
    click_units 7 7 58 17     # "fullscreen"
    click_close_box_of "$wid"
    finish_demo
    expect_result "go=0 fullscreen=0 sound=1" 1
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode"
