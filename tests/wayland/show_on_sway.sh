#!/usr/bin/env bash
# The show as a person meets it on a Wayland desktop: headless sway with
# XWayland beside it (DISPLAY set too), keys from our virtual keyboard.
#   show_on_sway.sh KX52 MUSIC_DIR KEYBOARD cancel SCALE  the dialog, native; Escape: 1
#   show_on_sway.sh KX52 MUSIC_DIR KEYBOARD show SCALE    Enter: native full screen over
#       the whole output, lit, moving and drawn at the output's own pixels;
#       Down runs on; Escape: 0
#   show_on_sway.sh KX52 MUSIC_DIR KEYBOARD swaydies SCALE  the compositor goes
#       away mid-show: a console error, exit code 0
#   show_on_sway.sh KX52 MUSIC_DIR KEYBOARD x11fallback SCALE  WAYLAND_DISPLAY
#       names no display: dialog and show come up through XWayland; Escape: 0
# SCALE is the output's scale (1, 1.5, 2). Sound goes to SDL's dummy driver.
# KX52_SHOTS=PREFIX keeps the screenshots as PREFIX-a.png and PREFIX-b.png.
set -euo pipefail
show=$1
music_dir=$2
keyboard=$3
scenario=$4
scale=${5:-1}
source "$(dirname "$0")/sway_session.sh"
session_err="$session_dir/show.err"

start_sway "$scale"
start_keyboard "$keyboard"
read -r out_w out_h < <(sway_tree output | sed 's/.*w=\([0-9]*\) h=\([0-9]*\).*/\1 \2/')
echo "sway: WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY, output ${out_w}x${out_h} logical at scale $scale"

# x11fallback: WAYLAND_DISPLAY names a display that does not answer; the
# show must still come up, through XWayland.
wayland_for_show=$WAYLAND_DISPLAY want_shell=xdg_shell
if [ "$scenario" = x11fallback ]; then
    wayland_for_show=wayland-none want_shell=xwayland
fi
(cd "$music_dir" && exec env SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY="$wayland_for_show" \
    setsid "$show" >"$session_dir/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")

dialog_focused() { sway_window vt_s && [ "$focused" = 1 ]; }
wait_until 150 dialog_focused || fail "no focused set-up dialog (title vt_s) within 15 s"
[ "$shell" = "$want_shell" ] || fail "the dialog runs through $shell, not $want_shell"
echo "dialog: $shell, app_id $app_id, ${w}x${h}"

if [ "$scenario" = cancel ]; then
    keys Escape
    wait_end "$show_pid" 5 || fail "the show still runs 5 s after Escape at the dialog"
    [ "$status" -eq 1 ] || fail "exit code $status after cancelling, expected 1"
    echo "Escape at the dialog: exit code 1"
    exit 0
fi

keys Return
covering() { sway_window kx52 && [ "$fullscreen" = 1 ] && [ "$w" = "$out_w" ] && [ "$h" = "$out_h" ]; }
wait_until 150 covering || fail "no full-screen window titled kx52 covering the output within 15 s ($(sway_tree kx52))"
[ "$shell" = "$want_shell" ] || fail "the show runs through $shell, not $want_shell"
echo "show: $shell, app_id $app_id, full screen ${w}x${h}+$x+$y"
if [ "$scenario" = x11fallback ]; then
    keys Escape
    wait_end "$show_pid" 2 || fail "the show still runs 2 s after Escape"
    [ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"
    echo "Escape: exit code 0"
    exit 0
fi
[ "$app_id" = kx52 ] || fail "the show's app_id is $app_id, not kx52 (the desktop finds its menu entry and icon by it)"

if [ "$scenario" = swaydies ]; then
    sleep 2
    asked=$(now_ms)
    kill "${session_pids[0]}"  # sway, with XWayland
    wait_end "$show_pid" 5 || fail "the show still runs 5 s after its compositor went away"
    [ "$status" -eq 0 ] || fail "exit code $status after losing the compositor, expected 0"
    grep -q "^Console error: lost the display" "$session_err" || fail "no console error about the lost display"
    echo "sway gone: console error after $(($(now_ms) - asked)) ms, exit code 0"
    exit 0
fi

sleep 4
grim "$session_dir/a.png"
sleep 1.5
grim "$session_dir/b.png"
if [ -n "${KX52_SHOTS:-}" ]; then cp "$session_dir/a.png" "$KX52_SHOTS-a.png"; cp "$session_dir/b.png" "$KX52_SHOTS-b.png"; fi

show_picture "$session_dir/a.png" "$session_dir/b.png" "$scale" "$out_w"

# Down steps the card (the shell's own tests follow the step; the music moves
# the card too, so the screen cannot tell): here it must reach the show and
# leave it running, full screen.
keys Down Down
sleep 0.5
kill -0 "$show_pid" 2>/dev/null || fail "the show ended after Down"
covering || fail "the show left full screen after Down ($(sway_tree kx52))"
echo "Down, Down: the show runs on, full screen"

asked=$(now_ms)
keys Escape
wait_end "$show_pid" 2 || fail "the show still runs 2 s after Escape"
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"
echo "Escape: ended after $(($(now_ms) - asked)) ms with exit code 0"
