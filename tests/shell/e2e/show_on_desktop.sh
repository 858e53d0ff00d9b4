#!/usr/bin/env bash
# The show as a person meets it, on a virtual desktop of its own.
#   show_on_desktop.sh KX52 MUSIC_DIR picture   screenshots, then Escape
#   show_on_desktop.sh KX52 MUSIC_DIR close     the desktop closes the window
#   show_on_desktop.sh KX52 MUSIC_DIR nodisplay no display at all
#   show_on_desktop.sh KX52 MUSIC_DIR unreachable  DISPLAY names no server
#   show_on_desktop.sh KX52 MUSIC_DIR xdies [dialog]  the X server goes away
#                                               mid-show, or at the dialog
#   show_on_desktop.sh KX52 MUSIC_DIR audiobox  no sound system: its error box,
#                                               on a bare X server, waits
#   show_on_desktop.sh KX52 MUSIC_DIR INT|TERM dialog|show
#                                               the signal at the set-up dialog
#                                               or during the show
# Starts Xvfb (on a display number it picks itself) and a window manager, and
# stops everything it started. Sound goes to SDL's dummy driver.
set -euo pipefail

show=$1
music_dir=$2
scenario=$3
moment=${4:-}

source "$(dirname "$0")/../../desktop_session.sh"
session_err="$session_dir/show.err"

start_show() {
    # Run where the music file is, as run.sh does. A script's background job
    # would ignore SIGINT: restore what a terminal gives. In a session of its
    # own, so that anything it leaves behind can be found.
    (cd "$music_dir" && exec env --default-signal=INT,TERM "$@" SDL_AUDIODRIVER="${audio_driver:-dummy}" \
        setsid "$show" >"$session_dir/show.out" 2>"$session_dir/show.err") &
    show_pid=$!
    session_pids+=("$show_pid")
}

# Nothing of the show's session may outlive it.
expect_no_leftover() {
    local left
    left=$(pgrep -s "$show_pid" -a || true)
    [ -z "$left" ] || fail "processes left behind: $left"
}

if [ "$scenario" = nodisplay ]; then
    start_show -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
    wait_end "$show_pid" 20 || fail "the show did not end without a display"
    [ "$status" -eq 0 ] || fail "exit code $status without a display, expected 0"
    grep -q "^Console error: .*DISPLAY" "$session_dir/show.err" || fail "no console error report on stderr"
    echo "no display: console error reported, exit code 0"
    exit 0
fi

if [ "$scenario" = unreachable ]; then
    n=900
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    start_show -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n"
    wait_end "$show_pid" 20 || fail "the show still runs 20 s after starting with DISPLAY=:$n, which has no server"
    [ "$status" -eq 0 ] || fail "exit code $status with an unreachable display, expected 0"
    grep -q "^Console error: cannot reach the display (DISPLAY=:$n)" "$session_dir/show.err" ||
        fail "no console error naming DISPLAY=:$n on stderr"
    expect_no_leftover
    echo "DISPLAY=:$n without a server: console error reported, exit code 0"
    exit 0
fi

start_xvfb
xvfb_pid=${session_pids[0]}

if [ "$scenario" = audiobox ]; then
    # No window manager and no fonts of the X server's own: a bare display.
    audio_driver=none-such start_show
    box=$(timeout 15 xdotool search --sync --onlyvisible --name '^Error$' | head -n1 || true)
    [ -n "$box" ] || fail "no box titled Error within 15 s"
    grep -q "^Error: Can't initialize digital sound system$" "$session_dir/show.err" || fail "the error is not on stderr"
    grep -q "^(error code: [0-9]*)$" "$session_dir/show.err" || fail "the error code is not on stderr"
    sleep 1
    kill -0 "$show_pid" 2>/dev/null || fail "the show ended under its error box"
    ! xdotool search --onlyvisible --name '^vt_s$' >/dev/null 2>&1 || fail "the set-up dialog came up beside the box"
    read -r w h < <(xwininfo -id "$box" | awk '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print w, h}')
    import -window root "$session_dir/box.png"
    [ -n "${KX52_SHOTS:-}" ] && cp "$session_dir/box.png" "$KX52_SHOTS-box.png"
    colours=$(/usr/bin/convert "$session_dir/box.png" -crop "${w}x${h}+$(((1280 - w) / 2))+$(((800 - h) / 2))" \
        +repage -format '%k' info:)
    [ "$colours" -ge 8 ] || fail "the box shows nothing ($colours colours)"
    echo "error box ${w}x${h}, $colours colours, waiting"
    xdotool key Return
    timeout 15 xdotool search --sync --onlyvisible --name '^vt_s$' >/dev/null || fail "no set-up dialog after the box"
    xdotool key Escape
    wait_end "$show_pid" 10 || fail "the show did not end after cancelling the dialog"
    [ "$status" -eq 1 ] || fail "exit code $status after cancelling, expected 1"
    echo "the box waited for Return, then the set-up dialog came"
    exit 0
fi

start_window_manager
start_show

# Sends the signal and expects the show, and all it started, gone within 2 s,
# ended by that signal as any program is.
end_by_signal() {
    local asked
    asked=$(now_ms)
    kill -s "$scenario" "$show_pid"
    wait_end "$show_pid" 2 || fail "the show still runs 2 s after SIG$scenario at the $moment"
    local expected=$((128 + $(kill -l "$scenario")))
    [ "$status" -eq "$expected" ] || fail "exit status $status after SIG$scenario, expected $expected"
    expect_no_leftover
    echo "SIG$scenario at the $moment: ended after $(($(now_ms) - asked)) ms, status $status, nothing left"
    exit 0
}

if [ "$moment" = dialog ]; then
    timeout 15 xdotool search --sync --onlyvisible --name '^vt_s$' >/dev/null || fail "no set-up dialog within 15 s"
    sleep 0.5
    [ "$scenario" = xdies ] || end_by_signal
    # The display goes while the dialog waits: not the viewer's cancel (1).
    kill "$xvfb_pid"
    wait_end "$show_pid" 5 || fail "the show still runs 5 s after its X server went away"
    [ "$status" -eq 0 ] || fail "exit code $status after losing the display at the dialog, expected 0"
    grep -q "^kx52: lost the display" "$session_dir/show.err" || fail "nothing said about the lost display"
    expect_no_leftover
    echo "X server gone at the dialog: said so, exit code 0"
    exit 0
fi
# The set-up dialog, when there is one, is answered with Enter (OK).
await_show_window "$show_pid" 15

if [ "$moment" = show ]; then
    sleep 2
    end_by_signal
fi

if [ "$scenario" = xdies ]; then
    sleep 2
    asked=$(now_ms)
    kill "$xvfb_pid"
    wait_end "$show_pid" 5 || fail "the show still runs 5 s after its X server went away"
    [ "$status" -eq 0 ] || fail "exit code $status after losing the display, expected 0"
    grep -q "^Console error: lost the display" "$session_dir/show.err" || fail "no console error about the lost display"
    expect_no_leftover
    echo "X server gone: console error after $(($(now_ms) - asked)) ms, exit code 0"
    exit 0
fi

if [ "$scenario" = close ]; then
    sleep 2
    asked=$(now_ms)
    wmctrl -c kx52  # what the window's close box or the taskbar's Close asks for
    wait_end "$show_pid" 1 || fail "the show still runs 1 s after its window was closed"
    [ "$status" -eq 0 ] || fail "exit code $status after closing the window, expected 0"
    echo "window closed: ended after $(($(now_ms) - asked)) ms with exit code 0"
    exit 0
fi

sleep 5
# The console may have replaced its first window while it settled (SDL does
# when it makes its renderer): look it up again.
window=$(xdotool search --onlyvisible --name '^kx52$' 2>/dev/null | head -n1 || true)
[ -n "$window" ] || fail "the window titled kx52 is gone"
# The picture: a 4:3 box in the window with black bars beside it.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r bx by bw bh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    if (w * 3 > h * 4) { pw = int((h * 4 + 1) / 3); ph = h } else { pw = w; ph = int((w * 3 + 2) / 4) }
    print int((w - pw) / 2), int((h - ph) / 2), pw, ph }')
band=$((bh * 30 / 200))  # the caption band: the top 30 of the picture's 200 rows
echo "window ${WIDTH}x${HEIGHT}+$X+$Y, picture ${bw}x${bh}+$bx+$by"

import -window "$window" "$session_dir/a.png"
sleep 1.5
import -window "$window" "$session_dir/b.png"
[ -n "${KX52_SHOTS:-}" ] && cp "$session_dir/a.png" "$KX52_SHOTS-a.png" && cp "$session_dir/b.png" "$KX52_SHOTS-b.png"

convert=/usr/bin/convert
stat() { $convert "$1" -crop "$2" +repage -colorspace gray -format "$3\n" info:; }
picture="${bw}x${bh}+$bx+$by"
read -r brightest colours < <(stat "$session_dir/a.png" "$picture" '%[fx:maxima] %k')
echo "picture: brightest $brightest, $colours colours"
awk -v m="$brightest" 'BEGIN { exit !(m > 0.05) }' || fail "the picture is blank"
[ "$colours" -ge 8 ] || fail "the picture is uniform ($colours colours)"

changed=$(/usr/bin/compare -metric AE "$session_dir/a.png" "$session_dir/b.png" null: 2>&1 || true)
echo "pixels changed in 1.5 s: $changed"
awk -v n="$changed" 'BEGIN { exit !(n > 100) }' || fail "the picture does not move"

read -r band_mean band_sd < <(stat "$session_dir/a.png" "${bw}x${band}+$bx+$by" '%[fx:mean] %[fx:standard_deviation]')
read -r rest_mean rest_sd < <(stat "$session_dir/a.png" "${bw}x$((bh - band))+$bx+$((by + band))" '%[fx:mean] %[fx:standard_deviation]')
echo "caption band mean $band_mean sd $band_sd; below it mean $rest_mean sd $rest_sd"
# The band is a dim bar with its caption lit in it (mean about 0.02, spread
# about 0.04 as measured), so only ask that it is drawn: not blank and not
# one flat tone.
awk -v bm="$band_mean" -v bs="$band_sd" 'BEGIN { exit !(bm > 0.005 && bs > 0.015) }' ||
    fail "no caption band drawn at the top"

if [ "$bx" -gt 0 ]; then
    left=$(stat "$session_dir/a.png" "${bx}x${HEIGHT}+0+0" '%[fx:maxima]')
    right=$(stat "$session_dir/a.png" "$((WIDTH - bx - bw))x${HEIGHT}+$((bx + bw))+0" '%[fx:maxima]')
    [ "$left" = 0 ] && [ "$right" = 0 ] || fail "the bars beside the picture are not black"
fi

asked=$(now_ms)
xdotool key Escape
wait_end "$show_pid" 1 || fail "the show still runs 1 s after Escape"
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"
echo "Escape: ended after $(($(now_ms) - asked)) ms with exit code 0"
