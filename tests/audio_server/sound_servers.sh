# Sourced by the tests and benchmarks that play through a real sound server:
# a private PulseAudio, or a private PipeWire stack (pipewire, wireplumber and,
# when asked, pipewire-pulse), each with a null sink named "nullsink" at
# 44,100 Hz stereo, under its own runtime folder so that it meets no other
# server on the machine. Either can be stopped and started again on the same
# socket. Needs desktop_session.sh sourced first (session_pids, wait_until, fail).
#
#   sound_server_dir DIR          where the sockets, configs and logs go
#   start_pulse [SOCKET] / stop_pulse   PulseAudio, listening on SOCKET
#                                 ($PULSE_RUNTIME_PATH/native by default)
#   start_pipewire [pulse|recorder|both] / stop_pipewire
#                                 PipeWire, with pipewire-pulse if asked: for
#                                 every client, or on a socket of its own for a
#                                 recorder only ($recorder_pulse), so that the
#                                 show meets PipeWire alone, or both: a
#                                 recorder that does not share the show's
#                                 PulseAudio server and its one thread
#   start_pipewire_aside [pulse] / expose_pipewire
#                                 the same on sockets of their own, which the
#                                 usual sockets lead to once exposed; its
#                                 clients meanwhile reach it through
#                                 PIPEWIRE_REMOTE=$pipewire_aside and
#                                 PULSE_SERVER=$pulse_aside
#   sound_server_ready            whether its clients can connect
set -u

sound_server_dir() {
    sound_dir=$1
    mkdir -p -m 700 "$sound_dir/run" "$sound_dir/state" "$sound_dir/config"
    export XDG_RUNTIME_DIR="$sound_dir/run" XDG_CONFIG_HOME="$sound_dir/config"
    export PULSE_RUNTIME_PATH="$sound_dir/run/pulse" PULSE_STATE_PATH="$sound_dir/state"
    export PULSE_COOKIE="$sound_dir/cookie" PULSE_SERVER="unix:$sound_dir/run/pulse/native"
    # No client may start a server of its own when ours is away.
    export PULSE_CLIENTCONFIG="$sound_dir/client.conf"
    echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
    export PIPEWIRE_RUNTIME_DIR="$sound_dir/run" PIPEWIRE_REMOTE=pipewire-0
    sound_pids=()
}

# Started in the background with its pid added to both lists; $1 a log name.
sound_spawn() {
    local log=$1
    shift
    HOME="$sound_dir" setsid "$@" >>"$sound_dir/$log.log" 2>&1 &
    sound_pids+=($!)
    session_pids+=($!)
}

sound_stop_all() {
    local pid
    for pid in "${sound_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${sound_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    sound_pids=()
}

start_pulse() {
    local socket=${1:-$PULSE_RUNTIME_PATH/native}
    mkdir -p -m 700 "$PULSE_RUNTIME_PATH"
    sound_spawn pulse pulseaudio --daemonize=no --system=false --exit-idle-time=-1 -n --use-pid-file=no \
        --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
        --load="module-null-sink sink_name=nullsink rate=44100 channels=2"
    PULSE_SERVER="unix:$socket" wait_until 100 sound_server_ready ||
        fail "PulseAudio did not start (see $sound_dir/pulse.log)"
}
stop_pulse() { sound_stop_all; }

# Private copies of the system's configurations: no real-time module (a
# shared test machine), the null sink made by PipeWire itself so that it is
# there with or without the PulseAudio server.
pipewire_configs() {
    local c=$XDG_CONFIG_HOME/pipewire
    mkdir -p "$c/pipewire.conf.d"
    for f in pipewire.conf pipewire-pulse.conf; do
        /usr/bin/python3 - "/usr/share/pipewire/$f" "$c/$f" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
# Drop the block that loads libpipewire-module-rt.
text = re.sub(r"\{\s*name\s*=\s*libpipewire-module-rt.*?flags\s*=\s*\[[^\]]*\]\s*\}", "", text, flags=re.S)
open(sys.argv[2], "w").write(text)
PY
    done
    # The graph at the sink's rate: at PipeWire's default 48 kHz the null
    # sink's recordings ran about 5 % slow against the wall clock.
    cat >"$c/pipewire.conf.d/nullsink.conf" <<'CONF'
context.properties = {
    default.clock.rate = 44100
}
context.objects = [
    { factory = adapter
      args = {
          factory.name = support.null-audio-sink
          node.name = nullsink
          node.description = "kx52 test sink"
          media.class = Audio/Sink
          audio.rate = 44100
          audio.channels = 2
          audio.position = [ FL FR ]
          monitor.channel-volumes = true
      }
    }
]
CONF
}

start_pipewire() {
    local with_pulse=${1:-} core=${2:-pipewire-0} pulse_dir=${3:-$PULSE_RUNTIME_PATH}
    [ -f "$XDG_CONFIG_HOME/pipewire/pipewire.conf" ] || pipewire_configs
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ ! -S "$sound_dir/run/bus" ]; then
        rm -f "$sound_dir/run/bus"
        sound_spawn_kept dbus dbus-daemon --session --nofork --address="unix:path=$sound_dir/run/bus"
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$sound_dir/run/bus"
        wait_until 50 test -S "$sound_dir/run/bus" || fail "no session bus"
    fi
    # A killed server leaves its socket and lock behind.
    rm -f "$XDG_RUNTIME_DIR/$core" "$XDG_RUNTIME_DIR/$core.lock"
    PIPEWIRE_CORE=$core sound_spawn pipewire pipewire
    PIPEWIRE_REMOTE=$core wait_until 50 pipewire_ready || fail "PipeWire did not start (see $sound_dir/pipewire.log)"
    PIPEWIRE_REMOTE=$core sound_spawn wireplumber wireplumber
    local dirs=()
    case $with_pulse in
    pulse) dirs=("$pulse_dir") ;;
    recorder | both)
        recorder_pulse="unix:$sound_dir/run/recorder-pulse-$core/native"
        [ "$with_pulse" = both ] && dirs=("$pulse_dir")
        dirs+=("$sound_dir/run/recorder-pulse-$core")
        ;;
    esac
    for pulse_dir in "${dirs[@]}"; do
        mkdir -p -m 700 "$pulse_dir"
        PIPEWIRE_REMOTE=$core PULSE_RUNTIME_PATH=$pulse_dir sound_spawn pipewire-pulse pipewire-pulse
        PULSE_SERVER="unix:$pulse_dir/native" wait_until 100 sound_server_ready ||
            fail "pipewire-pulse did not start (see $sound_dir/pipewire-pulse.log)"
    done
    # The sink is there once WirePlumber has made it the default.
    PIPEWIRE_REMOTE=$core wait_until 100 pipewire_sink_ready || fail "no default sink on PipeWire (see $sound_dir/wireplumber.log)"
}

start_pipewire_aside() {
    pipewire_aside=pipewire-aside
    pulse_aside="unix:$sound_dir/run/pulse-aside/native"
    start_pipewire "${1:-}" "$pipewire_aside" "$sound_dir/run/pulse-aside"
}

# Links, not renames: pipewire-pulse opens a connection to PipeWire for each
# of its clients, by the name it was given.
expose_pipewire() {
    ln -sfn "$XDG_RUNTIME_DIR/$pipewire_aside" "$XDG_RUNTIME_DIR/pipewire-0"
    if [ -S "$sound_dir/run/pulse-aside/native" ]; then
        ln -sfn "$sound_dir/run/pulse-aside/native" "$PULSE_RUNTIME_PATH/native"
    fi
}

stop_pipewire() { sound_stop_all; }

# The session bus outlives a restart of the servers, as on a desktop.
sound_spawn_kept() {
    local log=$1
    shift
    HOME="$sound_dir" setsid "$@" >>"$sound_dir/$log.log" 2>&1 &
    session_pids+=($!)
}

pipewire_ready() {
    pw-cli info 0 >/dev/null 2>&1
}

pipewire_sink_ready() {
    pw-metadata -n default 0 default.audio.sink 2>/dev/null | grep -q nullsink
}

sound_server_ready() {
    pactl info >/dev/null 2>&1 && pactl list short sinks 2>/dev/null | grep -q nullsink
}
