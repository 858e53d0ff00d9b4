#!/usr/bin/env bash
# kx52.exe's sound after its sound server goes and comes back, under Wine as
# a Windows user would meet a lost device: Wine's PulseAudio driver plays to a
# private PulseAudio server; 8 s into the show the server is killed, 4 s
# later a new one starts on the same socket. Judged as on Linux
# (tests/audio_server/sound_back.py): sound before, none while the server is
# away, sound again within 2 s of its return at the place the show's clock
# has reached, and exit code 0 after Escape.
#   sound_back_test.sh KX52_EXE MUSIC_DIR [KEEP_DIR]
set -euo pipefail
exe=$1
music_dir=$2
keep=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
for tool in pulseaudio pactl ffmpeg ffprobe Xvfb xdotool import; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (deps/audio.txt, deps/win.txt)"
done
/usr/bin/python3 -c 'import numpy' 2>/dev/null || skip "python3-numpy is not installed"
compgen -G "/usr/lib/*/wine/*-unix/winepulse.so" >/dev/null || skip "Wine's PulseAudio driver (winepulse.so) is not there"
require_wine
(make_prefix) || skip "no Wine prefix could be made"
source "$here/../desktop_session.sh"
source "$here/wine_windows.sh"
source "$here/../audio_server/sound_servers.sh"
source "$here/../audio_server/sink_recording.sh"
work=$session_dir
session_err="$work/show.err"

audio_driver() { timeout 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "$1" /f >/dev/null 2>&1; }
trap 'audio_driver ""; end_wine; end_session' EXIT

shot() { timeout 20 import -window "$(find_window kx52)" "$work/$1.png" || fail "no screenshot $1"; }

start_xvfb
sound_server_dir "$work/sound"
fail_now=$(declare -f fail)
fail() { skip "$*"; }
start_pulse
eval "$fail_now"
audio_driver pulse || fail "could not choose Wine's PulseAudio driver"

start_recorder "$work/before"
# As in the music test: SDL's software renderer, the sound server's priority.
(cd "$music_dir" && exec nice -n -11 env -u SDL_AUDIODRIVER SDL_RENDER_DRIVER=software PULSE_LATENCY_MSEC=60 "$wine" "$exe" >"$work/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")
wait_window vt_s 600
press Return "$window"
wait_window kx52 600
shown=$(date +%s.%N)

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
# The new server records before the show can reach it (a fresh PulseAudio
# plays nothing until its first low-latency reader is there), then its socket
# takes the old one's place.
start_pulse "$PULSE_RUNTIME_PATH/native.aside"
PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native.aside" start_recorder "$work/after"
mv "$PULSE_RUNTIME_PATH/native.aside" "$PULSE_RUNTIME_PATH/native"
back=$(date +%s.%N)
sleep 5
shot after
sleep 3
stop_recorder
kill -0 "$show_pid" 2>/dev/null || fail "the show ended by itself"
press Escape "$(find_window kx52 || true)"
wait_exit 200
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"

away=$(moved away1 away2)
after=$(moved away2 after)
echo "picture: $away pixels changed in 1 s while the server was away, $after after its return"
[ "${away:-0}" -gt 1000 ] || fail "the picture stood still while the server was away"
[ "${after:-0}" -gt 1000 ] || fail "the picture stood still after the server's return"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/before.nut "$work"/after.nut "$work"/*.png "$session_err" "$keep"/
fi
ffmpeg -v error -i "$music_dir/kx52.ogg" -ac 1 -ar 44100 -f f32le "$work/music.f32"
verdict=0
/usr/bin/python3 "$here/../audio_server/sound_back.py" "$work/music.f32" "$work/before" "$work/after" \
    "$shown" "$killed" "$started" "$back" || verdict=$?
[ "$verdict" -eq 77 ] && exit 77
[ "$verdict" -eq 0 ] || fail "the sound did not come back as it should"
echo "windows: sound back, picture moving, exit code 0"
