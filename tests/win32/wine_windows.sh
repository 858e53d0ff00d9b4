# Sourced by the Windows tests that drive kx52.exe's windows under Wine on a
# private X display (after desktop_session.sh): finding a window by its
# title, keys, and the program's exit. The program's pid is in $show_pid.
# Every wait has a limit: a window that does not come is a failure with its
# reason.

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
press() {  # keys..., window (last)
    local w=${*: -1}
    timeout 10 xdotool windowactivate --sync "$w" 2>/dev/null || timeout 10 xdotool windowfocus "$w" 2>/dev/null || true
    timeout 10 xdotool key "${@:1:$#-1}" 2>/dev/null || true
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
