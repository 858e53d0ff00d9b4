#!/usr/bin/env bash
# The sound server goes away mid-show and comes back, as a viewer meets it:
# the real show on a private X display, playing through a private sound server
# with a null sink; 8 s into the show the server is killed, 4 s later a new
# one starts on the same socket. The sink's monitor is recorded on each
# server. Expected: sound before, none while the server is away, sound again
# within 2 s of its return at the place in the music the show's clock has
# reached (the recordings' envelopes matched against the music's decode,
# within 100 ms), the picture moving throughout, and exit code 0 after Escape.
#
#   sound_comes_back.sh KX52 MUSIC KIND [KEEP_DIR]
#     KIND: pulse          PulseAudio
#           pipewire       PipeWire with its PulseAudio server (pipewire-pulse)
#           pipewire-only  PipeWire alone: the show must find PipeWire itself
#           pulse-to-pipewire  PulseAudio, and in its place PipeWire alone:
#                          the show must find another driver than the one
#                          that played. Only that the sound comes back, in
#                          time, is checked: SDL 2.26's PipeWire output plays
#                          too unevenly on a loaded machine for its place to
#                          be read (1 of 3 runs read at load 11 to 14 found
#                          only 1 stretch of the music); KX52_CHECK_PLACE=1 in the
#                          environment checks it too
#     KEEP_DIR: keep the recordings, screenshots and figures there
set -euo pipefail
show=$1
music=$2
kind=$3
keep=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}
case $kind in
pulse) needed=(pulseaudio pactl parecord) ;;
pipewire) needed=(pipewire wireplumber pipewire-pulse dbus-daemon pactl parecord pw-metadata pw-cli) ;;
pipewire-only) needed=(pipewire wireplumber pipewire-pulse dbus-daemon pw-metadata pw-cli) ;;
pulse-to-pipewire) needed=(pulseaudio pactl parecord pipewire wireplumber pipewire-pulse dbus-daemon pw-metadata pw-cli) ;;
*) echo "unknown kind $kind" >&2; exit 2 ;;
esac
for tool in "${needed[@]}" Xvfb xdotool import ffmpeg; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (deps/audio.txt)"
done
/usr/bin/python3 -c 'import numpy' 2>/dev/null || skip "python3-numpy is not installed"

source "$here/../desktop_session.sh"
source "$here/sound_servers.sh"
source "$here/sink_recording.sh"
work=$session_dir
session_err="$work/show.err"
sound_server_dir "$work/sound"

# $1: a socket of its own to start on (PulseAudio only).
start_server() {
    case $kind in
    pulse | pulse-to-pipewire) start_pulse ${1:+"$1"} ;;
    # The recorder on a PulseAudio server of its own: sharing the show's
    # (one thread for all its clients) it unsettled the show's sound.
    pipewire) start_pipewire both ;;
    pipewire-only) start_pipewire recorder ;;
    esac
}

shot() { import -window "$window" "$work/$1.png"; }

start_xvfb
start_window_manager
start_server
mkdir -p "$work/music"
ln -s "$(cd "$(dirname "$music")" && pwd)/$(basename "$music")" "$work/music/kx52.ogg"

# The show chooses its own driver, as on a desktop; PULSE_LATENCY_MSEC
# steadies the PulseAudio path under load. Not when the server comes back as
# PipeWire alone: the show cannot see what the variable makes PulseAudio hold
# (about 90 ms more than PipeWire), and the music would be measured against
# a clock that was that much late before the loss.
latency=PULSE_LATENCY_MSEC=60
[ "$kind" = pulse-to-pipewire ] && latency=-uPULSE_LATENCY_MSEC
# The recorder first: the sink then plays from the show's first sound.
start_recorder "$work/before"
sleep 1
(cd "$work/music" && exec env -u SDL_AUDIODRIVER "$latency" "$show" >"$work/show.out" 2>"$work/show.err") &
show_pid=$!
session_pids+=("$show_pid")
await_show_window "$show_pid" 30 || fail "no show window"
shown=$(date +%s.%N)

at 6
shot before
at 8
stop_recorder
killed=$(date +%s.%N)
sound_stop_all
at 9
shot away1
at 10
shot away2
at 12
started=$(date +%s.%N)
# The new server records before the show can reach it, then its sockets take
# the old ones' place: a freshly started PulseAudio plays nothing for over a
# second until its first low-latency reader is there, and the recording must
# see the sound come back.
case $kind in
pulse)
    start_pulse "$PULSE_RUNTIME_PATH/native.aside"
    PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native.aside" start_recorder "$work/after"
    mv "$PULSE_RUNTIME_PATH/native.aside" "$PULSE_RUNTIME_PATH/native"
    ;;
pipewire)
    start_pipewire_aside both
    PIPEWIRE_REMOTE=$pipewire_aside start_recorder "$work/after"
    expose_pipewire
    ;;
pipewire-only | pulse-to-pipewire)
    start_pipewire_aside recorder
    PIPEWIRE_REMOTE=$pipewire_aside start_recorder "$work/after"
    expose_pipewire
    ;;
esac
back=$(date +%s.%N)
sleep 5
shot after
sleep 3
stop_recorder
kill -0 "$show_pid" 2>/dev/null || fail "the show ended by itself"
# To the focused show: the window found at its start may have been replaced
# since (a BadWindow error once ended this test before its check).
xdotool key Escape || true
status=0
wait_until 100 sh -c "! kill -0 $show_pid 2>/dev/null" || fail "the show still runs 10 s after Escape"
wait "$show_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"

away=$(moved away1 away2)
after=$(moved away2 after)
echo "picture: $away pixels changed in 1 s while the server was away, $after after its return"
[ "$away" -gt 1000 ] || fail "the picture stood still while the server was away"
[ "$after" -gt 1000 ] || fail "the picture stood still after the server's return"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/before.* "$work"/after.* "$work"/{away1.png,away2.png,show.err} "$keep"/
    echo "$shown $killed $started $back" >"$keep/times"
fi
ffmpeg -v error -i "$music" -ac 1 -ar 44100 -f f32le "$work/music.f32"
verdict=0
return_only=""
[ "$kind" = pulse-to-pipewire ] && [ "${KX52_CHECK_PLACE:-0}" != 1 ] && return_only=--return-only
/usr/bin/python3 "$here/sound_back.py" "$work/music.f32" "$work/before" "$work/after" "$shown" "$killed" "$started" "$back" \
    $return_only || verdict=$?
[ "$verdict" -eq 77 ] && exit 77
[ "$verdict" -eq 0 ] || fail "the sound did not come back as it should"
echo "$kind: sound back, picture moving, exit code 0"
