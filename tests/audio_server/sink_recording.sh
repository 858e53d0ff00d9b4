# Sourced by the tests where the sound server goes and comes back mid-show
# (after desktop_session.sh and sound_servers.sh): the sink's monitor
# recorded with wall-clock stamps, the show's own timeline, and whether the
# picture moved between two screenshots. Needs $work and, for `at`, $shown.

# Records the sink's monitor into $1.nut in the background (its pid in
# $recorder): ffmpeg stamps each packet with the wall clock (less the latency
# the server reports), so a stall of the sink is no error in the timing.
start_recorder() {
    local server=${PULSE_SERVER:-}
    # PipeWire alone: its PulseAudio server there for the recorder only.
    [ -n "${recorder_pulse:-}" ] && server=$recorder_pulse
    PULSE_SERVER=$server ffmpeg -hide_banner -nostdin -loglevel error -fragment_size $((20 * 44100 * 4 / 1000)) \
        -f pulse -sample_rate 44100 -channels 2 -i nullsink.monitor \
        -c:a pcm_s16le -copyts -f nut "$1.nut" 2>>"$work/recorder.log" &
    recorder=$!
    session_pids+=("$recorder")
    wait_until 50 sh -c "[ \$(cat '$1'.nut 2>/dev/null | wc -c) -gt 20000 ]" || fail "the recorder did not start"
}
stop_recorder() {
    kill -INT "$recorder" 2>/dev/null || true
    wait "$recorder" 2>/dev/null || true
}

# Sleeps until $1 seconds after the show's window appeared.
at() { sleep "$(awk -v t="$1" -v s="$shown" -v n="$(date +%s.%N)" 'BEGIN { d = s + t - n; print (d > 0 ? d : 0) }')"; }

# How many pixels differ between screenshots $work/$1.png and $work/$2.png.
moved() {
    local changed
    changed=$(/usr/bin/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
    echo "${changed%% *}"
}
