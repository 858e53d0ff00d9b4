#!/usr/bin/env bash
# The whole show after the set-up dialog, as a person would run it:
# show_setup_test.sh KX52 MUSIC_DIR SHOTS_DIR MODE
#   windowed:  uncheck "fullscreen", Enter -> the console opens in a window
#   fullscreen: Enter                     -> the console covers the screen
#   silent:    uncheck "sound", Enter     -> only zeros are played, the picture still moves
#   sound:     Enter                      -> the music is heard
#   escape:    Escape                     -> exit code 1, no console ever
#   closebox:  the close box              -> exit code 1, no console ever
source "$(dirname "$0")/xvfb_session.sh"
kx52=$1 music=$2 shots=$3 mode=$4
mkdir -p "$shots"
cd "$music" || fail "no music folder $music"

# The played sound goes to a file, 16-bit or float samples, as fast as the show plays.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$session_dir/played.raw"

start_xvfb
case $mode in windowed | fullscreen | closebox) start_window_manager ;; esac
start_demo "$kx52"
wid=$(find_dialog)

find_console() {
    local cw
    cw=$(timeout 30 xdotool search --sync --onlyvisible --name '^kx52$' | head -n1)
    [ -n "$cw" ] || fail "the console window kx52 did not open"
    echo "$cw"
}

# The console may replace its window while it settles: look it up each time.
end_show() {
    focus_console() { xdotool windowfocus --sync "$(find_console)" 2>/dev/null; }
    wait_until 50 focus_console || fail "cannot focus the console"
    xdotool key Escape
    finish_demo
    [ "$demo_code" = 0 ] || fail "the show ended with exit code $demo_code"
}

# Watches for the console while the program runs; it must never appear.
expect_no_console() {
    local seen=0
    while kill -0 "$demo_pid" 2>/dev/null; do
        xdotool search --onlyvisible --name '^kx52$' >/dev/null 2>&1 && seen=1
        sleep 0.05
    done
    finish_demo
    [ "$seen" = 0 ] || fail "the console opened after the dialog was cancelled"
    [ "$demo_code" = 1 ] || fail "expected exit code 1, got $demo_code"
}

played_bytes() { stat -c %s "$session_dir/played.raw" 2>/dev/null || echo 0; }
# Bytes that are not zero in what was played.
played_nonzero() { tr -d '\000' <"$session_dir/played.raw" | wc -c; }

# The console's picture now, as a hash and a mean brightness.
picture() {
    local x y w h
    read -r x y w h <<<"$(window_geometry "$(find_console)")"
    import -window root "$session_dir/shot.png"
    /usr/bin/convert "$session_dir/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -format '%# %[fx:mean]' info:
}

case $mode in
windowed | fullscreen)
    xdotool windowfocus --sync "$wid"
    if [ "$mode" = windowed ]; then xdotool key Tab space Return; else xdotool key Return; fi
    # Looked at until it settles: the console may replace its first window.
    console_state() {
        local cw
        cw=$(find_console)
        state=$(xprop -id "$cw" _NET_WM_STATE 2>/dev/null) || return 1
        read -r x y w h <<<"$(window_geometry "$cw" 2>/dev/null)"
        [ -n "$h" ]
    }
    if [ "$mode" = windowed ]; then
        windowed() { console_state && [[ $state != *_NET_WM_STATE_FULLSCREEN* ]] && (( y > 0 )); }
        wait_until 100 windowed || fail "the console is not a window with a title bar: $state at $x,$y"
    else
        covers() { console_state && [[ $state == *_NET_WM_STATE_FULLSCREEN* ]] && [ "$x $y $w $h" = "0 0 1280 800" ]; }
        wait_until 100 covers || fail "the console does not cover the screen: $state at $x,$y, $w x $h"
    fi
    echo "console at $x,$y, $w x $h; $state"
    import -window root "$shots/show_$mode.png"
    end_show
    ;;
silent | sound)
    xdotool windowfocus --sync "$wid"
    if [ "$mode" = silent ]; then xdotool key space Return; else xdotool key Return; fi
    find_console >/dev/null
    # The mix is weighted by the music's level and tinted by its spectrum: if
    # the show heard nothing, its picture would stand still once drawn.
    drawn() { first=$(picture); [ "${first#* }" != 0 ]; }
    wait_until 100 drawn || fail "the console shows no picture"
    cp "$session_dir/shot.png" "$shots/show_${mode}_1.png"
    moved() { second=$(picture); [ "${second%% *}" != "${first%% *}" ] && [ "${second#* }" != 0 ]; }
    wait_until 100 moved || fail "the picture stands still"
    cp "$session_dir/shot.png" "$shots/show_${mode}_2.png"
    echo "picture: $first, then $second"
    end_show
    (( $(played_bytes) > 0 )) || fail "the show played nothing"
    nonzero=$(played_nonzero)
    echo "played $(played_bytes) bytes, $nonzero of them not zero"
    if [ "$mode" = silent ]; then
        (( nonzero == 0 )) || fail "sound was heard with sound unchecked"
    else
        (( nonzero > 0 )) || fail "nothing was heard with sound checked"
    fi
    ;;
escape)
    xdotool windowfocus --sync "$wid" key Escape
    expect_no_console
    ;;
closebox)
    click_close_box_of "$wid"
    expect_no_console
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode"
