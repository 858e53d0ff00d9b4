#!/usr/bin/env bash
# kx52.exe under Wine on a private virtual desktop, as a person meets it.
#   desktop_test.sh KX52_EXE MUSIC_DIR cancel   Escape at the set-up dialog
#   desktop_test.sh KX52_EXE MUSIC_DIR show     Enter, the show runs, Escape
#   desktop_test.sh KX52_EXE MUSIC_DIR noaudio  no sound device: the error box
#                                               with its code, then a silent show
# Screenshots are kept in $KX52_WIN32_BUILD/shots/ for looking at.
set -euo pipefail
exe=$1
music_dir=$2
scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine
source "$here/../desktop_session.sh"
session_err="$session_dir/show.err"
shots=$build_dir/shots/$scenario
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
press() {  # key on window
    xdotool windowactivate --sync "$2" 2>/dev/null || xdotool windowfocus "$2" 2>/dev/null || true
    xdotool key --window "$2" "$1"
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

audio=(SDL_AUDIODRIVER=dummy)
relay=()
if [ "$scenario" = noaudio ]; then
    # Wine has no sound drivers in this prefix; the message box's text is read
    # from Wine's log of the MessageBoxA call.
    audio=()
    wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'user32.MessageBoxA' /f >/dev/null 2>&1
    relay=(WINEDEBUG=+relay)
fi
(cd "$music_dir" && exec env "${audio[@]}" "${relay[@]}" wine "$exe" >"$session_dir/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")

if [ "$scenario" = noaudio ]; then
    wait_window Error 600
    import -window root "$shots/error-box.png"
    grep -q "MessageBoxA(.*\"Can't initialize digital sound system\\\\n(error code: -\?[0-9]\+)\"" "$session_err" ||
        fail "no MessageBoxA call with the audio error and its code"
    grep -o "Can't initialize digital sound system[^\"]*" "$session_err" | head -n1 | sed 's/^/message box: /'
    press Return "$window"
fi

wait_window vt_s 600
import -window root "$shots/dialog.png"
if [ "$scenario" = cancel ]; then
    press Escape "$window"
    wait_exit 200
    [ "$status" -eq 1 ] || fail "exit code $status after Escape at the dialog, expected 1"
    grep -q "^kx52$" < <(xdotool search --name '^kx52$' getwindowname %@ 2>/dev/null || true) &&
        fail "a show window appeared although the dialog was cancelled"
    echo "dialog cancelled: exit code 1, no show window"
    exit 0
fi

press Return "$window"
wait_window kx52 600
show_window=$window
sleep 2
import -window "$show_window" "$shots/show-a.png"
sleep 1
import -window "$show_window" "$shots/show-b.png"
changed=$(/usr/bin/compare -metric AE "$shots/show-a.png" "$shots/show-b.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 1000 ] 2>/dev/null || fail "the picture did not change between two screenshots 1 s apart ($changed pixels)"
echo "show window: $changed pixels changed in 1 s"
press Escape "$show_window"
wait_exit 200
[ "$status" -eq 0 ] || fail "exit code $status after Escape in the show, expected 0"
echo "$scenario: Escape ended the show with exit code 0"
