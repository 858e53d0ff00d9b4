#!/usr/bin/env bash
# The show on a desktop whose only sound server is PipeWire (no PulseAudio
# server for it to reach): it must find PipeWire by itself, and its music
# must arrive at PipeWire's null sink. A PulseAudio server of PipeWire's is
# there for the recorder only, on a socket the show does not know.
#
#   music_arrives.sh KX52 MUSIC
set -euo pipefail
show=$1
music=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in pipewire wireplumber pipewire-pulse dbus-daemon pw-metadata pw-cli Xvfb xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (deps/audio.txt)"; exit 77; }
done

source "$here/../desktop_session.sh"
source "$here/sound_servers.sh"
work=$session_dir
session_err="$work/show.err"
sound_server_dir "$work/sound"
start_xvfb
start_window_manager
start_pipewire recorder
PULSE_SERVER=$recorder_pulse ffmpeg -hide_banner -nostdin -loglevel error -f pulse -sample_rate 44100 \
    -channels 2 -i nullsink.monitor -c:a pcm_s16le -f s16le "$work/sink.raw" 2>"$work/recorder.log" &
recorder=$!
session_pids+=("$recorder")
mkdir -p "$work/music"
ln -s "$(cd "$(dirname "$music")" && pwd)/$(basename "$music")" "$work/music/kx52.ogg"
(cd "$work/music" && exec env -u SDL_AUDIODRIVER "$show" >"$work/show.out" 2>"$work/show.err") &
show_pid=$!
session_pids+=("$show_pid")
await_show_window "$show_pid" 30 || fail "no show window"
sleep 8
kill -INT "$recorder"
wait "$recorder" || true
# To the focused show: the window found at its start may have been replaced
# since (a BadWindow error once ended this test before its check).
xdotool key Escape || true
wait_until 100 sh -c "! kill -0 $show_pid 2>/dev/null" || fail "the show still runs 10 s after Escape"
status=0
wait "$show_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status after Escape, expected 0"
# The last 5 s recorded: sound in most 100 ms blocks, as the music has.
/usr/bin/python3 - "$work/sink.raw" <<'PY' || fail "no music at PipeWire's sink"
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<i2").astype(np.float32).reshape(-1, 2).mean(axis=1) / 32768
x = x[-5 * 44100:]
blocks = np.sqrt(np.mean(x[: len(x) // 4410 * 4410].reshape(-1, 4410) ** 2, axis=1))
sounding = np.count_nonzero(blocks > 0.003) / max(len(blocks), 1)
print(f"PipeWire alone: RMS {np.sqrt(np.mean(x ** 2)):.4f} over the last 5 s, sound in {sounding:.0%} of 100 ms blocks")
sys.exit(0 if len(blocks) >= 40 and sounding >= 0.8 else 1)
PY
echo "PipeWire alone: the music arrived, exit code 0"
