#!/usr/bin/env bash
# The dialog as it first appears, with no window manager: centred on the
# screen, both boxes drawn checked, each box drawn unchecked once Space has
# toggled it, and the window gone from the screen as soon as the dialog
# returns. Screenshots go to the folder given: dialog_appearance_test.sh DEMO DIR
source "$(dirname "$0")/xvfb_session.sh"
demo=$1 shots=$2
mkdir -p "$shots"

start_xvfb
start_demo_holding "$demo"
wid=$(find_dialog)
read -r x y w h <<<"$(window_geometry "$wid")"
echo "dialog at $x,$y, $w x $h"
(( x * 2 + w - 1280 <= 1 && x * 2 + w - 1280 >= -1 )) || fail "not centred across: x=$x w=$w"
(( y * 2 + h - 800 <= 1 && y * 2 + h - 800 >= -1 )) || fail "not centred down: y=$y h=$h"

# Take the focus as a click would, so the keys reach the dialog.
xdotool windowfocus --sync "$wid"
both=$(checked_blue_pixels "$wid")
cp "$session_dir/shot.png" "$shots/dialog_initial.png"
/usr/bin/convert "$shots/dialog_initial.png" -crop "${w}x${h}+${x}+${y}" +repage -scale 400% \
    "$shots/dialog_initial_x4.png"
echo "checked-box pixels at first: $both"
(( both > 0 )) || fail "no box is drawn checked"

xdotool key space
one_less() { local n; n=$(checked_blue_pixels "$wid"); (( n > 0 && n < both )); }
wait_until 50 one_less || fail "Space on the first box did not draw it unchecked"
one=$(checked_blue_pixels "$wid")
echo "after Space: $one"
(( one * 20 >= both * 9 && one * 20 <= both * 11 )) || fail "the two boxes are not drawn alike: $one of $both"

xdotool key Tab space
none() { (( $(checked_blue_pixels "$wid") == 0 )); }
wait_until 50 none || fail "Tab and Space did not draw the second box unchecked"
cp "$session_dir/shot.png" "$shots/dialog_both_unchecked.png"

xdotool key Return
wait_until 100 demo_has_printed || fail "the dialog did not return"
# The program is still running; its dialog must already be off the screen.
dialog_window_gone || fail "the dialog window is still on screen after the dialog returned"
release_demo
finish_demo
expect_result "go=1 fullscreen=0 sound=0" 0
echo "PASS"
