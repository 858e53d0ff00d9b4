#!/usr/bin/env bash
# How far the live show's picture is from its sound, as a viewer meets them:
# the real show on a private X display and a private PulseAudio server with a
# null sink, playing a click track (short loud clicks on silence at irregular
# gaps) from a folder of its own. What the sink plays (its monitor) and what
# the screen shows are recorded with wall-clock timestamps; for each click,
# the first picture that answers it (a loud frame brings a new caption and a
# new mix) is found, and the offsets are printed, picture minus sound.
#
#   bench/shell/run_sync_bench.sh BUILD_DIR [options]
#     --seconds N     clicks to record for (default 40)
#     --stall AT      stop the show (SIGSTOP) AT seconds into the clicks for
#                     2 s, then let it go on (SIGCONT)
#     --fragment MS   the sound recorder's fragment (default 10): its own
#                     latency, which its timestamps take off
#     --grab FPS      screen grabs per second (default 250)
#     --fullscreen    a window manager, so the show fills the screen
#     --keep DIR      keep the recordings and the click track in DIR
#     --sound-delay MS  have the sound server hold MS of the show's sound
#                     (PULSE_LATENCY_MSEC), a delay the show cannot see
#     --server KIND   the sound server: pulse (PulseAudio, the default),
#                     pipewire (PipeWire with its PulseAudio server, which
#                     the show reaches as it reaches PulseAudio), or
#                     pipewire-only (PipeWire alone, which the show finds
#                     itself). On PipeWire the recorder has a PulseAudio
#                     server of PipeWire's to itself: sharing the show's (one
#                     thread for both), at load 11 to 14 its stamps strayed
#                     69 to 278 ms from their sample count in 3 runs of 4,
#                     catching 30 to 39 clicks of about 55; on its own, 9 to
#                     26 ms and 44 to 48 clicks in 3 runs of 3
#     --verbose       every click's offset
#
# The recorders' own latencies. Screen: x11grab stamps each grab with the wall
# clock just before it copies the picture out of Xvfb, which has no scan-out,
# so a grab shows what the show had presented by then; an answer is placed
# halfway between the last grab without it and the first with it. Sound:
# ffmpeg's pulse input stamps each packet with the wall clock less the latency
# the server reports for the monitor stream, that is when the sink played it.
# Checked three ways: recording with --fragment 200 instead of 10 (a recorder
# 190 ms later) moved the median by about a millisecond; --sound-delay 100
# moved it by -60 and -92 ms in two runs (the server need not hold exactly
# what is asked, and the show already allows for its own 11.6 ms buffer);
# and a build that logged its own hand-overs to SDL saw each click recorded
# 9 to 12 ms after it was handed over, where the show counts 11.6.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
shift
seconds=40 stall="" fragment=10 grab=250 keep="" fullscreen="" verbose="" sound_delay="" server=pulse
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --stall) stall=$2; shift 2 ;;
    --fragment) fragment=$2; shift 2 ;;
    --grab) grab=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --fullscreen) fullscreen=1; shift ;;
    --sound-delay) sound_delay=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --verbose) verbose=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

source "$root/scripts/setup.sh"
kx52_install_deps deps/optional/sync.txt
source "$root/tests/desktop_session.sh"
work=$session_dir
session_err="$work/show.err"

# A sound server of our own: its sockets, cookie and state under $work, so
# that it meets no other server on the machine and none meets it.
source "$root/tests/audio_server/sound_servers.sh"
sound_server_dir "$work/sound"
start_sound_server() {
    case $server in
    pulse) start_pulse ;;
    pipewire) start_pipewire both; export PULSE_RECORDER=$recorder_pulse ;;
    pipewire-only) start_pipewire recorder; export PULSE_RECORDER=$recorder_pulse ;;
    *) fail "unknown server $server" ;;
    esac
}

# Clicks of 4 ms (a 1.5 kHz square at 0.7 of full scale) after gaps of 0.4 to
# 1.0 s, drawn at random: made with sox, kept as the show's music.
make_click_track() {
    local dir=$1 parts=() total=0 gap
    sox -n -r 44100 -c 2 -b 16 "$work/click.wav" synth 0.004 square 1500 vol 0.7
    while [ "$total" -lt $((seconds * 1000)) ]; do
        gap=$((400 + RANDOM % 600))
        parts+=("|sox $work/click.wav -p pad 0.$(printf %03d "$gap")")
        total=$((total + gap + 4))
    done
    sox "${parts[@]}" -C 6 "$dir/kx52.ogg" pad 0 2
}

start_xvfb
[ -n "$fullscreen" ] && start_window_manager
start_sound_server
mkdir -p "$work/music"
make_click_track "$work/music"
echo "sound server: $server; load before the run: $(uptime | sed 's/.*load/load/')"

# Through PulseAudio's protocol where there is a server for it; with
# PipeWire alone the show chooses its driver itself.
audio_driver=SDL_AUDIODRIVER=pulseaudio
[ "$server" = pipewire-only ] && audio_driver=-uSDL_AUDIODRIVER
(cd "$work/music" && exec env "$audio_driver" ${sound_delay:+PULSE_LATENCY_MSEC=$sound_delay} "$build/kx52" >"$work/show.out" 2>"$work/show.err") &
show_pid=$!
session_pids+=("$show_pid")

# The set-up dialog first: Enter takes its choices (full screen and sound on;
# with no window manager the full-screen window keeps its opening size).
await_show_window "$show_pid" 30
sleep 0.5
window=$(xdotool search --onlyvisible --name '^kx52$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# A window manager's frame can shift the reported place off a full screen.
read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print w, h}')
X=$((X + WIDTH > screen_w ? screen_w - WIDTH : X))
Y=$((Y + HEIGHT > screen_h ? screen_h - HEIGHT : Y))
# Only the caption band is grabbed (the top 30 of the picture's 200 rows; the
# picture is the widest 4:3 box in the window, centred): a whole full screen
# 250 times a second would take the show's own processor time.
read -r bx by bw bh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    if (w * 3 > h * 4) { pw = int((h * 4 + 1) / 3); ph = h } else { pw = w; ph = int((w * 3 + 2) / 4) }
    print int((w - pw) / 2), int((h - ph) / 2), pw, int(ph * 30 / 200) }')
echo "show window ${WIDTH}x${HEIGHT}+$X+$Y, caption band ${bw}x${bh}+$((X + bx))+$((Y + by))"

PULSE_SERVER=${PULSE_RECORDER:-$PULSE_SERVER} ffmpeg -hide_banner -nostdin -loglevel error -fragment_size $((fragment * 44100 * 4 / 1000)) \
    -f pulse -sample_rate 44100 -channels 2 -i nullsink.monitor \
    -c:a pcm_s16le -copyts -f nut "$work/sound.nut" &
sound_rec=$!
session_pids+=("$sound_rec")
ffmpeg -hide_banner -nostdin -loglevel error -f x11grab -framerate "$grab" \
    -video_size "${bw}x${bh}" -i "$DISPLAY+$((X + bx)),$((Y + by))" \
    -vf "scale=160:16:flags=area,format=gray" -c:v rawvideo -copyts -fps_mode passthrough -f nut "$work/picture.nut" &
picture_rec=$!
session_pids+=("$picture_rec")
sleep 0.5
kill -0 "$sound_rec" 2>/dev/null || fail "the sound recorder did not start"
kill -0 "$picture_rec" 2>/dev/null || fail "the screen recorder did not start"

if [ -n "$stall" ]; then
    sleep "$stall"
    kill -STOP "$show_pid"
    stopped=$(date +%s.%N)
    sleep 2
    kill -CONT "$show_pid"
    echo "$stopped $(date +%s.%N)" >"$work/stall"
    sleep $((seconds - ${stall%.*}))
else
    sleep "$seconds"
fi
kill -INT "$sound_rec" "$picture_rec"
wait "$sound_rec" "$picture_rec" || true
xdotool key Escape
wait "$show_pid" || true
echo "load after the run: $(uptime | sed 's/.*load/load/')"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/{sound.nut,picture.nut,show.err,music/kx52.ogg} "$keep"/
    [ -e "$work/stall" ] && cp "$work/stall" "$keep"/
fi
/usr/bin/python3 "$root/bench/shell/sync_offsets.py" "$work" ${stall:+--stall $(cat "$work/stall")} ${verbose:+--verbose}
