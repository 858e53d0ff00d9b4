# Sourced by the Wayland tests on GNOME's compositor: a headless mutter of our
# own (software rendering, one 1920 x 1080 virtual monitor) with XWayland as
# on a desktop, on a session bus of its own with PipeWire beside it for its
# screen casts, and on exit the end of exactly the processes started here.
# Sourcing it runs the script again in a mount namespace of its own, where
# /tmp/.X11-unix is private, with the same arguments.
#   start_mutter SCALE   mutter at output scale 1 or 2, with WAYLAND_DISPLAY,
#                        DISPLAY and XAUTHORITY set, and keys on its seat
#                        (`keys Return`, `keys Down Escape`)
#   mutter_shot PATH     the monitor as PATH (.png or .ppm), at its pixels
#   x11_window TITLE     whether XWayland has a window of that title
#   mutter_focus         how many windows mutter has given the focus so far
# A missing precondition ends the script with "SKIP: why" and code 77.
wayland_tools="mutter dbus-daemon pipewire wireplumber pw-cli pw-metadata gst-launch-1.0 xdotool xprop"
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"
source "$wayland_dir/../audio_server/sound_servers.sh"

gst-inspect-1.0 pipewiresrc >/dev/null 2>&1 || skip "no GStreamer PipeWire source (deps/wayland.txt installs gstreamer1.0-pipewire)"
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || skip "no python3-gi"

# mutter first, while its bus is still there, and after our remote-desktop
# session: it then takes XWayland's lock files in /tmp with it. With the
# session open it ignored SIGTERM; killed, it left them behind.
mutter_pid="" remote_pid=""
end_mutter_session() {
    if [ -n "$remote_pid" ]; then
        kill "$remote_pid" 2>/dev/null || true
        wait_end "$remote_pid" 5 || true
    fi
    if [ -n "$mutter_pid" ]; then
        kill "$mutter_pid" 2>/dev/null || true
        wait_end "$mutter_pid" 5 || kill -KILL "$mutter_pid" 2>/dev/null || true
    fi
    end_session
}
trap end_mutter_session EXIT

mutter_remote() { /usr/bin/python3 "$wayland_dir/mutter_remote.py" "$@"; }

# $1: the output's scale, 1 or 2 (mutter offers no other for 1920 x 1080
# without its experimental fractional scaling).
start_mutter() {
    local scale=${1:-1} run
    # The session bus, PipeWire and WirePlumber (the screen cast's stream
    # reaches its reader only through links the session manager makes).
    sound_server_dir "$session_dir/desktop"
    start_pipewire
    run=$XDG_RUNTIME_DIR
    # Settings in memory: nothing of ours or the machine's user's is read or
    # written. MUTTER_DEBUG=focus logs each window given the focus.
    HOME="$sound_dir" GSETTINGS_BACKEND=memory MUTTER_DEBUG=focus \
        setsid mutter --headless --wayland --virtual-monitor 1920x1080 >"$session_dir/mutter.log" 2>&1 &
    mutter_pid=$!
    session_pids+=($mutter_pid)
    wait_until 150 sh -c "grep -q 'Using public X11 display' '$session_dir/mutter.log' && [ -S '$run/wayland-0' ]" ||
        skip "mutter could not start here: $(grep -v '^$' "$session_dir/mutter.log" | tail -n 3)"
    export WAYLAND_DISPLAY=wayland-0
    export DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$session_dir/mutter.log" | head -n1)
    export XAUTHORITY=$(ls "$run"/.mutter-Xwaylandauth.* | head -n1)
    # x11_window's "no such window" means something only if XWayland answers.
    wait_until 50 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
        fail "XWayland does not answer on $DISPLAY: $(tail -n 5 "$session_dir/mutter.log")"
    unset SDL_VIDEODRIVER
    if [ "$scale" != 1 ]; then
        mutter_remote scale "$scale" || fail "mutter did not take scale $scale"
    fi
    start_keys /usr/bin/python3 "$wayland_dir/mutter_remote.py" serve
    remote_pid=${session_pids[-1]}
    mutter_node=$(sed -n 's/^node //p' "$session_dir/keyboard.out")
}

mutter_shot() { mutter_remote shot "$mutter_node" "$1"; }

x11_window() { xdotool search --name "^$1\$" >/dev/null 2>&1; }

mutter_focus() { grep -c 'FOCUS: \* Focus --> W' "$session_dir/mutter.log" || true; }
