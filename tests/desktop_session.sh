# Sourced by the desktop tests and benchmarks: a private Xvfb on a display it
# picks itself, a window manager when asked, and on exit the end of exactly
# the processes started here. Works with or without `set -e`.
set -u
session_dir=$(mktemp -d)
session_pids=()
session_err=""  # a program's stderr file, shown when a check fails

end_session() {
    local pid
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$session_dir"
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$session_err" ] && [ -s "$session_err" ]; then
        echo "--- program's stderr:" >&2
        cat "$session_err" >&2
    fi
    exit 1
}

# Waits for a condition, at most $1 tenths of a second: a guard against
# hanging, not a measure of speed.
wait_until() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# $1: the screen size, 1280x800 unless given.
start_xvfb() {
    # -displayfd: Xvfb takes the first free display and writes its number
    # (into a new file: a second server's must not be read as the first's).
    rm -f "$session_dir/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp -noreset 3>"$session_dir/display" \
        2>"$session_dir/xvfb.log" &
    session_pids+=($!)
    wait_until 100 test -s "$session_dir/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$session_dir/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# matchbox gives title bars, close boxes and real full screen; $1 is
# -use_titlebar's value (yes by default).
start_window_manager() {
    matchbox-window-manager -use_titlebar "${1:-yes}" >/dev/null 2>&1 &
    session_pids+=($!)
    wait_until 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "the window manager did not start"
}

# Answers the set-up dialog with Enter (OK) until the show's window appears;
# sets `window` to it. $1: the show's pid; $2: how long to wait, in seconds.
await_show_window() {
    local pid=$1 seconds=$2 i
    window=""
    for ((i = 0; i < seconds * 20; i++)); do
        kill -0 "$pid" 2>/dev/null || fail "the show ended before its window appeared"
        window=$(xdotool search --onlyvisible --name '^kx52$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && return 0
        if xdotool search --onlyvisible --name '^vt_s$' >/dev/null 2>&1; then xdotool key Return; fi
        sleep 0.05
    done
    fail "no window titled kx52 within $seconds s"
}

now_ms() { date +%s%3N; }

# Waits up to $2 seconds for process $1 to end; its exit code in $status.
wait_end() {
    local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
    status=0
    wait "$pid" || status=$?
}
