#!/usr/bin/env bash
# Frames per second of the show's whole pass without vertical sync, on Xvfb:
# first windowed with no window manager (the window keeps its opening size),
# then full screen under matchbox (the whole 1280 x 800 desktop).
#   bench/shell/run_loop_bench.sh BUILD_DIR
set -euo pipefail
bench=${1:?build directory}/bench/shell/shell_loop_bench
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp -noreset 4>"$work/display" >/dev/null 2>&1 &
pids+=("$!")
read -r -t 10 number <"$work/display"
export DISPLAY=":$number" SDL_RENDER_VSYNC=0
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$bench" --benchmark_filter='BM_renderOnly|BM_showPass/0' --benchmark_counters_tabular=true
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
pids+=("$!")
sleep 1
"$bench" --benchmark_filter='BM_showPass/1' --benchmark_counters_tabular=true
