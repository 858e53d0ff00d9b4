#!/usr/bin/env bash
# Peak resident size of the real show: set-up dialog answered with Enter,
# full screen on a 1920 x 1080 Xvfb under matchbox, SDL's dummy audio, 20 s
# of show, then Escape; for each program given, in one session; then the
# largest mappings of the last one, halfway through.
#   bench/shell/run_memory.sh KX52 [KX52...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 KX52 [KX52...]" >&2; exit 2; }
data=$(cd "$(dirname "$0")/../../data" && pwd)
source "$(dirname "$0")/../../tests/desktop_session.sh"
start_xvfb 1920x1080
start_window_manager no
seconds=${KX52_SHOW_SECONDS:-20}

for show in "$@"; do
    (cd "$data" && SDL_AUDIODRIVER=dummy exec /usr/bin/time -f %M -o "$session_dir/peak" "$show" \
        >/dev/null 2>"$session_dir/err") &
    timer=$!
    session_pids+=("$timer")
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name '^kx52$' >/dev/null 2>&1 && break
        if xdotool search --onlyvisible --name '^vt_s$' >/dev/null 2>&1; then xdotool key Return; fi
        sleep 0.05
    done
    sleep $((seconds / 2))
    pid=$(pgrep -P "$timer" | head -n1)
    maps=$(awk '/^[0-9a-f]+-[0-9a-f]+ /{ name = $6 == "" ? "[anon]" : $6 } /^Rss:/{ rss[name] += $2 }
                END { for (n in rss) printf "%8d kB %s\n", rss[n], n }' "/proc/$pid/smaps" | sort -rn | head -n 12)
    sleep $((seconds - seconds / 2))
    xdotool key Escape
    wait "$timer" || true
    echo "$show: peak resident $(($(cat "$session_dir/peak") / 1024)) MB"
done
echo "largest mappings of the last, after $((seconds / 2)) s:"
echo "$maps"
