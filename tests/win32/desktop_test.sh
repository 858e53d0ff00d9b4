#!/usr/bin/env bash
# kx52.exe under Wine on a private virtual desktop, as a person meets it.
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO cancel   Escape at the set-up dialog: exit code 1
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO show     the zip unpacked into a folder whose name
#                                                   has a space and letters beyond ASCII, started
#                                                   from elsewhere with `wine start` on a 1920x1080
#                                                   screen; Enter: the show full screen, lit, with
#                                                   its title and icon, playing its music; Escape: 0
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO noaudio  no sound device: the error box with
#                                                   its text, then the dialog and a silent show
#   desktop_test.sh KX52_EXE MUSIC_DIR ICO nomusic  the unpacked folder without its music: the
#                                                   line Linux prints, word for word, before the
#                                                   dialog; Escape: 1
# Screenshots are kept in $KX52_WIN32_BUILD/shots/ for looking at. Every wait
# has a limit (wine_windows.sh).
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
source "$here/wine_windows.sh"
session_err="$session_dir/show.err"
shots=$build_dir/shots/$scenario
rm -rf "$shots"
mkdir -p "$shots"
trap 'end_wine; end_session' EXIT

screen=1280x800
[ "$scenario" = show ] && screen=1920x1080
start_xvfb "$screen"
start_window_manager

# The zip as a Windows user unpacks it, into a folder of their own.
unpack_zip() {  # the unpacked folder in $exe_dir
    local place="$session_dir/Démos à voir"
    mkdir -p "$place"
    unzip -q "$build_dir/kx52-$wine_arch.zip" -d "$place" || fail "could not unpack kx52-$wine_arch.zip"
    exe_dir="$place/kx52-$wine_arch"
    [ -f "$exe_dir/kx52.exe" ] || fail "no kx52.exe in kx52-$wine_arch.zip"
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
    timeout 60 "$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'user32.MessageBoxA' /f >/dev/null 2>&1
    relay=(WINEDEBUG=+relay)
fi
if [ "$scenario" = show ] || [ "$scenario" = nomusic ]; then
    unpack_zip
    [ "$scenario" = nomusic ] && rm "$exe_dir/kx52.ogg"
    # From another folder, as a shortcut may start it: the music must be
    # found beside the program. SDL's disk driver writes what it plays.
    # `wine start` gives the program no standard error: the line about the
    # music is read from a plain start.
    mkdir -p "$session_dir/elsewhere"
    start=(start /wait /unix)
    if [ "$scenario" = show ]; then
        audio=(SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$("$wine" winepath.exe -w "$session_dir/played.raw")")
    else
        start=()
    fi
    (cd "$session_dir/elsewhere" && exec env "${audio[@]}" "$wine" "${start[@]}" "$exe_dir/kx52.exe" \
        >"$session_dir/show.out" 2>"$session_err") &
else
    (cd "$music_dir" && exec env "${audio[@]}" "${relay[@]}" "$wine" "$exe" >"$session_dir/show.out" 2>"$session_err") &
fi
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
if [ "$scenario" = nomusic ]; then
    # The line as Linux words it, with Windows' own paths.
    here_w=$("$wine" winepath.exe -w "$session_dir/elsewhere")
    exe_dir_w=$("$wine" winepath.exe -w "$exe_dir")
    expected="kx52: cannot play the music: kx52.ogg in $here_w: No such file or directory (looked in $here_w, $exe_dir_w)"
    # (Windows ends its lines with a carriage return.)
    line=$(tr -d "\r" <"$session_err" | grep "^kx52: cannot play the music" || true)
    [ "$line" = "$expected" ] || fail "expected the line '$expected', got '$line'"
    echo "no music: $line"
fi
if [ "$scenario" = cancel ] || [ "$scenario" = nomusic ]; then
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
if [ "$scenario" = show ]; then
    icon_check "$(find_window kx52)"
    timeout 20 import -window root "$shots/screen.png" || fail "no screenshot of the screen"
    eval "$(xdotool getwindowgeometry --shell "$(find_window kx52)")"
    [ "$X,$Y,${WIDTH}x$HEIGHT" = "0,0,$screen" ] ||
        fail "the full-screen window is ${WIDTH}x$HEIGHT at $X,$Y, not the whole $screen screen"
    echo "full screen: the window titled kx52 covers the $screen screen"
fi

press Escape "$(find_window kx52 || true)"
wait_exit 200
[ "$status" -eq 0 ] || fail "exit code $status after Escape in the show, expected 0"
if [ "$scenario" = show ]; then
    [ -f "$session_dir/played.raw" ] || fail "the unpacked show played nothing (no SDL disk output)"
    played=$(tr -d '\000' <"$session_dir/played.raw" | wc -c)
    [ "$played" -gt 0 ] || fail "the unpacked show played only silence: it did not find its music"
    echo "music found beside the program in $exe_dir: $played bytes not zero played"
fi
echo "$scenario: Escape ended the show with exit code 0"
