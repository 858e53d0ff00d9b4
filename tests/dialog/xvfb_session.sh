# Sourced by the dialog's desktop tests: the shared desktop session, plus the
# demo program and what the tests look for on screen.
source "$(dirname "${BASH_SOURCE[0]}")/../desktop_session.sh"
session_err="$session_dir/err"

start_demo() {
    "$1" >"$session_dir/out" 2>"$session_dir/err" </dev/null &
    demo_pid=$!
    session_pids+=($demo_pid)
}

# The demo stays alive after the dialog until release_demo.
start_demo_holding() {
    mkfifo "$session_dir/hold"
    "$1" hold >"$session_dir/out" 2>"$session_dir/err" <"$session_dir/hold" &
    demo_pid=$!
    session_pids+=($demo_pid)
    exec 4>"$session_dir/hold"
}

release_demo() { exec 4>&-; }

demo_has_printed() { test -s "$session_dir/out"; }

# Prints the id of the visible dialog window once it is on screen.
find_dialog() {
    local wid
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^vt_s$' | head -n1)
    [ -n "$wid" ] || fail "no dialog window titled vt_s appeared"
    echo "$wid"
}

# Waits for the demo to end; sets demo_out and demo_code.
finish_demo() {
    wait_until 200 sh -c "! kill -0 $demo_pid 2>/dev/null" || fail "the dialog did not end"
    wait "$demo_pid"
    demo_code=$?
    demo_out=$(cat "$session_dir/out")
    echo "demo printed '$demo_out', exit code $demo_code"
}

expect_result() {
    [ "$demo_out" = "$1" ] || fail "expected '$1'"
    [ "$demo_code" = "$2" ] || fail "expected exit code $2"
}

dialog_window_gone() {
    ! xdotool search --onlyvisible --name '^vt_s$' >/dev/null 2>&1
}

# Prints X Y WIDTH HEIGHT of a window's inside, on the screen. (xdotool's
# getwindowgeometry counts a window manager's frame offset twice.)
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x, y, w, h}'
}

# Adwaita fills a checked box with shades of this blue; an unchecked one is
# white and grey. Counts the bluish pixels inside the window.
checked_blue_pixels() {
    local x y w h
    read -r x y w h <<<"$(window_geometry "$1")"
    import -window root "$session_dir/shot.png"
    /usr/bin/convert "$session_dir/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -fuzz 25% \
        -fill white +opaque '#3584E4' -fill black -opaque '#3584E4' -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

# The window manager's frame holds the title bar above the dialog; the close
# box is the dark mark at the right of it.
click_close_box_of() {
    local wid=$1 frame fx fy fw x y w h
    read -r x y w h <<<"$(window_geometry "$wid")"
    frame=$(xwininfo -id "$wid" -tree | awk '/Parent window id/ {print $4}')
    fx=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print $4}')
    fy=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y/ {print $4}')
    fw=$(xwininfo -id "$frame" | awk '/^ *Width/ {print $2}')
    (( y > fy )) || fail "no title bar above the dialog"
    import -window root "$session_dir/shot.png"
    local left=$((x + w / 2)) band=$((y - fy))
    /usr/bin/convert "$session_dir/shot.png" -crop "$((fx + fw - left))x${band}+${left}+${fy}" +repage \
        -crop "$((fx + fw - left - 4))x$((band - 4))+0+2" +repage "$session_dir/band.png"
    local box
    box=$(/usr/bin/convert "$session_dir/band.png" -colorspace gray -threshold 40% -negate \
        -format '%@' info:)  # bounding box of the dark pixels: WxH+X+Y
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no close box found ($box)"
    local bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
    (( bw > 2 && bh > 2 )) || fail "no close box found ($box)"
    xdotool mousemove --sync $((left + bx + bw / 2)) $((fy + 2 + by + bh / 2)) click 1
}
