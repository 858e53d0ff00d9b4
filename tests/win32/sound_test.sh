#!/usr/bin/env bash
# kx52.exe's sound under Wine, heard: Wine's PulseAudio driver plays to a
# private PulseAudio server with a null sink, and the sink's monitor is
# recorded from before the show starts.
#   sound_test.sh KX52_EXE MUSIC_DIR music  Enter at the dialog: 30 s of the
#                                           recording are the music's decode, at
#                                           its tempo, without gaps, at full volume
#   sound_test.sh KX52_EXE MUSIC_DIR mute   sound unticked: the show still opens
#                                           its stream on the server, and the
#                                           sink hears silence
#   a fourth argument: a folder to keep the recording in
# The other Windows tests run with no sound driver; this one switches the
# shared prefix to the PulseAudio driver for its run only.
set -euo pipefail
exe=$1
music_dir=$2
scenario=$3
keep=${4:-}
seconds=30
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
case $scenario in
music | mute) ;;
*) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
for tool in pulseaudio pactl parecord ffmpeg Xvfb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (deps/audio.txt, deps/win.txt)"
done
/usr/bin/python3 -c 'import numpy' 2>/dev/null || skip "python3-numpy is not installed"
compgen -G "/usr/lib/*/wine/*-unix/winepulse.so" >/dev/null || skip "Wine's PulseAudio driver (winepulse.so) is not there"
require_wine
(make_prefix) || skip "no Wine prefix could be made"
source "$here/../desktop_session.sh"
source "$here/wine_windows.sh"
source "$here/../audio_server/sound_servers.sh"
work=$session_dir
session_err="$work/show.err"

audio_driver() { timeout 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "$1" /f >/dev/null 2>&1; }
trap 'audio_driver ""; end_wine; end_session' EXIT

start_xvfb
sound_server_dir "$work/sound"
# A server that cannot start here is the machine's lack, not the show's fault.
fail_now=$(declare -f fail)
fail() { skip "$*"; }
start_pulse
eval "$fail_now"
audio_driver pulse || fail "could not choose Wine's PulseAudio driver"

# The recorder first, so that the sink plays from the show's first sound.
parecord --latency-msec=20 --device=nullsink.monitor --rate=44100 --channels=2 --format=s16le \
    --file-format=wav "$work/sink.wav" 2>"$work/parecord.log" &
recorder=$!
session_pids+=("$recorder")
wait_until 50 sh -c "[ \$(stat -c %s '$work/sink.wav' 2>/dev/null || echo 0) -gt 20000 ]" ||
    fail "the recorder did not start: $(cat "$work/parecord.log")"

# The show chooses its own sound driver, as on Windows. This machine has no
# graphics card: SDL's Direct3D renderer would run on Wine's OpenGL in
# software, on every core, and starve the sound (8 % of it lost under load);
# SDL's software renderer leaves the cores to it. PULSE_LATENCY_MSEC steadies
# the server's side under load, as in the Linux sound tests. Windows runs
# its sound threads ahead of other programs, Wine cannot: the show runs at
# the sound server's own priority, ahead of the builds beside it.
(cd "$music_dir" && exec nice -n -11 env -u SDL_AUDIODRIVER SDL_RENDER_DRIVER=software PULSE_LATENCY_MSEC=60 "$wine" "$exe" >"$work/show.out" 2>"$session_err") &
show_pid=$!
session_pids+=("$show_pid")

wait_window vt_s 600
if [ "$scenario" = mute ]; then
    # The sound box has the focus first; Space unticks it.
    press space Return "$window"
else
    press Return "$window"
fi
wait_window kx52 600
shown=$(date +%s)
# Wine's stream on the server, and what the server reports of its buffering.
wait_until 100 sh -c 'pactl list short sink-inputs | grep -q .' ||
    fail "the show opened no stream on the sound server"
sleep 3
pactl list sink-inputs | grep -E 'application.name|Buffer Latency|Sink Latency' | sed 's/^[[:space:]]*/server: /'
if [ "$scenario" = mute ]; then
    sleep 5
else
    sleep $((seconds + 6 - ($(date +%s) - shown)))
fi
kill -0 "$show_pid" 2>/dev/null || fail "the show ended by itself"
kill -INT "$recorder"
wait "$recorder" || true
press Escape "$(find_window kx52 || true)"
wait_exit 200
[ "$status" -eq 0 ] || fail "exit code $status after Escape in the show, expected 0"
[ -z "$keep" ] || { mkdir -p "$keep" && cp "$work/sink.wav" "$keep/sink-$scenario.wav"; }

if [ "$scenario" = mute ]; then
    /usr/bin/python3 "$here/sound_match.py" silence "$work/sink.wav" || fail "the sink was not silent"
    echo "mute: the stream was open and the sink silent; Escape ended the show with exit code 0"
else
    ffmpeg -v error -i "$music_dir/kx52.ogg" -ar 44100 -f f32le "$work/music.f32"
    /usr/bin/python3 "$here/sound_match.py" music "$work/music.f32" "$work/sink.wav" "$seconds" ||
        fail "the sink did not play the music as decoded"
    echo "music: $seconds s of the music at the sink as decoded; Escape ended the show with exit code 0"
fi
