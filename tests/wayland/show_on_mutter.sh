#!/usr/bin/env bash
# The show as a person meets it on GNOME: headless mutter with XWayland beside
# it (DISPLAY set too), keys through mutter's remote-desktop service.
#   show_on_mutter.sh KX52 MUSIC_DIR cancel SCALE  the dialog, native; Escape: 1
#   show_on_mutter.sh KX52 MUSIC_DIR show SCALE    Enter: native full screen over
#       the whole output, lit, moving and drawn at the output's own pixels;
#       Down runs on; Escape: 0
# SCALE is the output's scale (1 or 2). Sound goes to SDL's dummy driver.
# mutter has no window list to ask outside GNOME Shell: a window is seen in
# its focus log, on the screen, and as absent from XWayland.
# KX52_SHOTS=PREFIX keeps the screenshots as PREFIX-dialog.png (cancel),
# PREFIX-a.png and PREFIX-b.png (show).
set -euo pipefail
show=$1
music_dir=$2
scenario=$3
scale=${4:-1}
source "$(dirname "$0")/mutter_session.sh"
session_err="$session_dir/show.err"

start_mutter "$scale"
out_w=$((1920 / scale))
echo "mutter: WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY, output ${out_w} logical pixels wide at scale $scale"

focus_before=$(mutter_focus)
(cd "$music_dir" && exec env SDL_AUDIODRIVER=dummy setsid "$show" >"$session_dir/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")

focused_after() { [ "$(mutter_focus)" -gt "$1" ]; }
wait_until 150 focused_after "$focus_before" || fail "no window took the focus within 15 s"
kill -0 "$show_pid" 2>/dev/null || fail "the show ended at once"
x11_window vt_s && fail "the dialog runs through XWayland"
echo "dialog: native (no X11 window vt_s), focused"

if [ "$scenario" = cancel ]; then
    mutter_shot "$session_dir/dialog.png"
    if [ -n "${KX52_SHOTS:-}" ]; then cp "$session_dir/dialog.png" "$KX52_SHOTS-dialog.png"; fi
    # GTK's light dialog on mutter's dark blue desktop.
    light=$(/usr/bin/python3 -c "
import numpy as np; from PIL import Image
a = np.asarray(Image.open('$session_dir/dialog.png').convert('L'))
print(int((a > 200).sum()))")
    [ "$light" -gt 5000 ] || fail "no dialog on the screen ($light light pixels)"
    echo "dialog on the screen: $light light pixels"
    keys Escape
    wait_end "$show_pid" 5 || fail "the show still runs 5 s after Escape at the dialog"
    [ "$status" -eq 1 ] || fail "exit code $status after cancelling, expected 1"
    echo "Escape at the dialog: exit code 1"
    exit 0
fi

focus_before=$(mutter_focus)
keys Return
wait_until 150 focused_after "$focus_before" || fail "no show window took the focus within 15 s"
x11_window kx52 && fail "the show runs through XWayland"
sleep 4
mutter_shot "$session_dir/a.png"
mutter_shot "$session_dir/b.png"
if [ -n "${KX52_SHOTS:-}" ]; then cp "$session_dir/a.png" "$KX52_SHOTS-a.png"; cp "$session_dir/b.png" "$KX52_SHOTS-b.png"; fi
# Black bars around a lit 4:3 box leave no room for a desktop or title bar:
# full screen over the whole output.
show_picture "$session_dir/a.png" "$session_dir/b.png" "$scale" "$out_w"

keys Down Down
sleep 0.5
kill -0 "$show_pid" 2>/dev/null || fail "the show ended after Down"
echo "Down, Down: the show runs on"

asked=$(now_ms)
keys Escape
wait_end "$show_pid" 2 || fail "the show still runs 2 s after Escape"
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"
echo "Escape: ended after $(($(now_ms) - asked)) ms with exit code 0"
