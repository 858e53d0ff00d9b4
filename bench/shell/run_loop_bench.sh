#!/usr/bin/env bash
# The show's pass on Xvfb without vertical sync, for one build or several
# side by side (the machine's load changes from minute to minute: compare
# builds in one run), each with OpenGL (Mesa's software rasteriser here) and
# with SDL's software renderer:
#   - frames per second windowed, no window manager (the window keeps its
#     opening size, 640 x 480 on a 1280 x 800 screen);
#   - frames per second full screen under matchbox, 1280 x 800 and 1920 x 1080;
#   - at 1920 x 1080 full screen, paced at 60 frames a second: CPU of the
#     show's process (all its threads) and of the X server, in % of one core.
#   bench/shell/run_loop_bench.sh BUILD_DIR [BUILD_DIR...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
builds=("$@")
source "$(dirname "$0")/../../tests/desktop_session.sh"
export SDL_RENDER_VSYNC=0
renderers=(opengl software)
echo "load: $(uptime)"

# CPU ticks (user + system) of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run LABEL FILTER: every build and renderer, one line each.
run() {
    local label=$1 filter=$2 build renderer line x0=0
    for renderer in "${renderers[@]}"; do
        for build in "${builds[@]}"; do
            x0=$(ticks "$xvfb")
            line=$(SDL_RENDER_DRIVER=$renderer "$build/bench/shell/shell_loop_bench" --benchmark_filter="$filter" \
                --benchmark_counters_tabular=true 2>/dev/null | grep "^$filter" | tail -n1)
            if [ "$filter" = BM_showAt60 ]; then
                # The X server's share over the paced run's 10 s.
                line="$line  Xvfb $((($(ticks "$xvfb") - x0) * 100 / $(getconf CLK_TCK) / 10))%"
            fi
            printf '%-28s %-9s %s\n  %s\n' "$label" "$renderer" "$build" "$line"
        done
    done
}

start_xvfb 1280x800
xvfb=${session_pids[-1]}
run "windowed 1280x800 screen" 'BM_showPass/0'
start_window_manager no
run "full screen 1280x800" 'BM_showPass/1'

start_xvfb 1920x1080
xvfb=${session_pids[-1]}
start_window_manager no
run "full screen 1920x1080" 'BM_showPass/1'
run "60 fps full screen 1920x1080" 'BM_showAt60'
