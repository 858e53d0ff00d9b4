#!/usr/bin/env bash
# Frames per second of the show's whole pass without vertical sync, on Xvfb:
# first windowed with no window manager (the window keeps its opening size),
# then full screen under matchbox (the whole 1280 x 800 desktop).
#   bench/shell/run_loop_bench.sh BUILD_DIR
set -euo pipefail
bench=${1:?build directory}/bench/shell/shell_loop_bench
source "$(dirname "$0")/../../tests/desktop_session.sh"
start_xvfb
export SDL_RENDER_VSYNC=0

"$bench" --benchmark_filter='BM_renderOnly|BM_showPass/0' --benchmark_counters_tabular=true
start_window_manager no
"$bench" --benchmark_filter='BM_showPass/1' --benchmark_counters_tabular=true
