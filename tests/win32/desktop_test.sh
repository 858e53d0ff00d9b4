#!/usr/bin/env bash
# kx52.exe under Wine on a private virtual desktop, as a person meets it.
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO cancel   Escape at the set-up dialog: exit code 1
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO show     Enter: the show, lit, with its icon; Escape: 0
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO noaudio  no sound device: the error box with
#                                                   its text, then the dialog and a silent show
# Screenshots are kept in $KX52_WIN32_BUILD/shots/ for looking at. Every wait
# has a limit: a window that does not come is a failure with its reason.
set -euo pipefail
exe=$1
music_dir=$2
ico=$3
scenario=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine
make_prefix
source "$here/../desktop_session.sh"
session_err="$session_dir/show.err"
shots=$build_dir/shots/$scenario
rm -rf "$shots"
mkdir -p "$shots"
trap 'end_wine; end_session' EXIT

start_xvfb
start_window_manager

find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
wait_window() {  # name, tenths of a second; the window id in $window
    window=""
    for ((i = 0; i < $2; i++)); do
        kill -0 "$show_pid" 2>/dev/null || fail "kx52.exe ended before a window titled $1 appeared"
        window=$(find_window "$1" || true)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    fail "no window titled $1 within $(($2 / 10)) s"
}
# The window may close between a key's press and its release (that is what
# the key is for), so a key sent to the focused window never fails the test:
# what follows checks what the key did.
press() {  # key, window
    timeout 10 xdotool windowactivate --sync "$2" 2>/dev/null || timeout 10 xdotool windowfocus "$2" 2>/dev/null || true
    timeout 10 xdotool key "$1" 2>/dev/null || true
}
# A screenshot of the window titled NAME, found again just before: the show
# replaces its first window while it settles, and a window that is gone
# would make import wait for ever.
shoot() {  # name, file
    local w
    for _ in 1 2 3; do
        w=$(find_window "$1" || true)
        [ -n "$w" ] && timeout 20 import -window "$w" "$2" 2>/dev/null && return 0
        sleep 0.5
    done
    fail "no screenshot of the window titled $1"
}
wait_exit() {  # tenths of a second; the exit code in $status
    for ((i = 0; i < $1; i++)); do
        if ! kill -0 "$show_pid" 2>/dev/null; then
            status=0
            wait "$show_pid" || status=$?
            return 0
        fi
        sleep 0.1
    done
    fail "kx52.exe still runs $(($1 / 10)) s after the key"
}

# The show's picture, 10 s in: a 4:3 box in the window, lit and varied,
# black bars beside it if any, and moving between the two screenshots.
picture_checks() {  # screenshot, screenshot a second later
    local w h bx by bw bh brightest mean colours changed
    read -r w h < <(/usr/bin/identify -format '%w %h\n' "$1")
    read -r bx by bw bh < <(awk -v w="$w" -v h="$h" 'BEGIN {
        if (w * 3 > h * 4) { pw = int((h * 4 + 1) / 3); ph = h } else { pw = w; ph = int((w * 3 + 2) / 4) }
        print int((w - pw) / 2), int((h - ph) / 2), pw, ph }')
    echo "show window ${w}x${h}, picture ${bw}x${bh}+$bx+$by"
    read -r brightest mean colours < <(/usr/bin/convert "$1" -crop "${bw}x${bh}+$bx+$by" +repage \
        -colorspace gray -format '%[fx:maxima] %[fx:mean] %k\n' info:)
    echo "picture: brightest $brightest, mean $mean, $colours colours"
    awk -v m="$brightest" -v a="$mean" 'BEGIN { exit !(m > 0.3 && a > 0.03) }' || fail "the picture is not lit"
    [ "$colours" -ge 64 ] || fail "the picture is nearly uniform ($colours colours)"
    if [ "$bx" -gt 0 ] || [ "$by" -gt 0 ]; then
        local bars
        bars=$(/usr/bin/convert "$1" -fill black -draw "rectangle $bx,$by $((bx + bw - 1)),$((by + bh - 1))" \
            -colorspace gray -format '%[fx:maxima]' info:)
        [ "$bars" = 0 ] || fail "the bars beside the 4:3 picture are not black (brightest $bars)"
    fi
    changed=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)
    echo "pixels changed in 1 s: $changed"
    awk -v n="$changed" 'BEGIN { exit !(n > 1000) }' || fail "the picture does not move ($changed pixels changed)"
}

# The window's icon on the desktop is the program's own.
icon_check() {  # window
    timeout 10 xprop -id "$1" -notype 32c _NET_WM_ICON >"$session_dir/icon.txt" 2>&1 ||
        fail "no icon property on the show window: $(head -c 200 "$session_dir/icon.txt")"
    /usr/bin/python3 "$here/window_icon.py" "$ico" <"$session_dir/icon.txt" || fail "the show window's icon"
}

audio=(SDL_AUDIODRIVER=dummy)
relay=()
if [ "$scenario" = noaudio ]; then
    # Wine has no sound drivers in this prefix; the message box's text is read
    # from Wine's log of the MessageBoxA call.
    audio=()
    timeout 60 wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'user32.MessageBoxA' /f >/dev/null 2>&1
    relay=(WINEDEBUG=+relay)
fi
(cd "$music_dir" && exec env "${audio[@]}" "${relay[@]}" wine "$exe" >"$session_dir/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")

if [ "$scenario" = noaudio ]; then
    wait_window Error 600
    shoot Error "$shots/error-box.png"
    grep -q "MessageBoxA(.*\"Can't initialize digital sound system\\\\n(error code: -\?[0-9]\+)\"" "$session_err" ||
        fail "no MessageBoxA call with the audio error and its code"
    grep -o "Can't initialize digital sound system[^\"]*" "$session_err" | head -n1 | sed 's/^/message box: /'
    press Return "$window"
fi

wait_window vt_s 600
shoot vt_s "$shots/dialog.png"
if [ "$scenario" = cancel ]; then
    press Escape "$window"
    wait_exit 200
    [ "$status" -eq 1 ] || fail "exit code $status after Escape at the dialog, expected 1"
    [ -z "$(find_window kx52 || true)" ] || fail "a show window appeared although the dialog was cancelled"
    echo "dialog cancelled: exit code 1, no show window"
    exit 0
fi

press Return "$window"
wait_window kx52 600
shown=$(date +%s%N)
# Ten seconds into the show, two screenshots a second apart.
sleep 10
shoot kx52 "$shots/show-10s.png"
sleep 1
shoot kx52 "$shots/show-11s.png"
echo "screenshots at $((($(date +%s%N) - shown) / 1000000)) ms after the show window appeared"
picture_checks "$shots/show-10s.png" "$shots/show-11s.png"
[ "$scenario" = show ] && icon_check "$(find_window kx52)"

press Escape "$(find_window kx52 || true)"
wait_exit 200
[ "$status" -eq 0 ] || fail "exit code $status after Escape in the show, expected 0"
echo "$scenario: Escape ended the show with exit code 0"
