# Sourced by the Wayland tests and the loop bench: a headless sway of our own
# (software rendering, one 1920 x 1080 output), with XWayland as on a
# desktop, a virtual keyboard on its seat, and on exit the end of exactly the
# processes started here (desktop_session.sh).
# Sourcing it runs the script again in a mount namespace of its own, where
# /tmp/.X11-unix is private, with the same arguments.
#   start_sway SCALE        sway, with WAYLAND_DISPLAY, DISPLAY, SWAYSOCK set
#   start_keyboard HELPER   the keyboard; then `keys Return`, `keys Down Escape`
#   sway_window TITLE       sets shell, app_id, x, y, w, h, fullscreen, focused
# A missing precondition ends the script with "SKIP: why" and code 77.
wayland_tools="sway swaymsg grim xhost setpriv"
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"

# The number of an X socket that was not there before sway started.
new_x11() {
    local n
    n=$(ls /tmp/.X11-unix | grep -vxF "$x11_before" | sed -n 's/^X\([0-9]*\)$/\1/p' | head -n1)
    [ -n "$n" ] && echo "$n"
}

sway_tree() { swaymsg -t get_tree | /usr/bin/python3 "$wayland_dir/sway_tree.py" "$1"; }

sway_window() {
    local line
    line=$(sway_tree "$1")
    [ -n "$line" ] || return 1
    eval "$line"
}

# $1: the output's scale (1, 1.5, 2); $2: its size in pixels, 1920x1080 unless given.
start_sway() {
    local scale=${1:-1} size=${2:-1920x1080} run=$session_dir/run
    # XWayland's display: the socket sway makes in our private /tmp/.X11-unix.
    x11_before=$(ls /tmp/.X11-unix)
    # sway refuses to run as root: it runs as nobody, in a runtime folder of
    # its own; the tests, as root, still reach its sockets.
    chmod 711 "$session_dir"
    mkdir -m 700 "$run"
    chown 65534:65534 "$run"
    cat >"$session_dir/sway.conf" <<CONF
xwayland enable
output HEADLESS-1 resolution $size position 0 0 scale $scale
default_border none
default_floating_border none
focus_follows_mouse no
for_window [shell="xdg_shell"] floating enable
for_window [shell="xwayland"] floating enable
CONF
    chmod 644 "$session_dir/sway.conf"
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        setsid setpriv --reuid=65534 --regid=65534 --clear-groups sway -c "$session_dir/sway.conf" \
        >"$session_dir/sway.log" 2>&1 &
    session_pids+=($!)
    export XDG_RUNTIME_DIR=$run
    wait_until 100 sh -c "ls '$run' | grep -q '^sway-ipc\\..*\\.sock\$'" || fail "sway did not start: $(tail -n 5 "$session_dir/sway.log")"
    export SWAYSOCK="$run/$(ls "$run" | grep '^sway-ipc\..*\.sock$' | head -n1)"
    export WAYLAND_DISPLAY=$(ls "$run" | grep -E '^wayland-[0-9]+$' | head -n1)
    wait_until 50 new_x11 >/dev/null || fail "sway started no XWayland"
    export DISPLAY=":$(new_x11)"
    # XWayland lets in its own user only; on a desktop that is every program.
    # Starts it, as a first X client would.
    env -i DISPLAY="$DISPLAY" setpriv --reuid=65534 --regid=65534 --clear-groups \
        xhost "+si:localuser:$(id -un)" >/dev/null 2>&1 || fail "XWayland did not start: $(tail -n 5 "$session_dir/sway.log")"
    unset SDL_VIDEODRIVER
    wait_until 50 sh -c 'swaymsg -t get_outputs >/dev/null 2>&1' || fail "sway does not answer"
}

# $1: the keyboard helper (empty when it was not built).
start_keyboard() {
    [ -n "${1:-}" ] && [ -x "$1" ] ||
        skip "no virtual keyboard helper (it needs libwayland-dev and libxkbcommon-dev at build time)"
    start_keys "$1"
}
