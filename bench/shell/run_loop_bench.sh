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
# With --sway, full screen at 1920 x 1080 on Xvfb and on headless sway
# (software rendering, XWayland beside it) in the same run, at output scales
# 1 and 2 there; on Xvfb with the console's own choice of renderer too
# ("default": SDL's software renderer where there is no graphics card). On
# Wayland the console draws into shared memory of its own, whatever
# SDL_RENDER_DRIVER says, so only its default runs there:
#   bench/shell/run_loop_bench.sh --sway BUILD_DIR [BUILD_DIR...]
set -euo pipefail
sway=no
if [ "${1:-}" = --sway ]; then
    sway=yes
    shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--sway] BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
builds=()
for build in "$@"; do builds+=("$(cd "$build" && pwd)"); done
if [ "$sway" = yes ]; then
    # Runs this script again in a mount namespace of its own (see there).
    source "$(dirname "$0")/../../tests/wayland/sway_session.sh" --sway "${builds[@]}"
else
    source "$(dirname "$0")/../../tests/desktop_session.sh"
fi
export SDL_RENDER_VSYNC=0
renderers=(opengl software)
echo "load: $(uptime)"

# CPU ticks (user + system) of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run LABEL FILTER: every build and renderer, one line each. $server is the
# display server's pid, $server_name its name.
run() {
    local label=$1 filter=$2 build renderer line x0=0 chosen
    for renderer in "${renderers[@]}"; do
        chosen=()
        [ "$renderer" = default ] || chosen=(SDL_RENDER_DRIVER="$renderer")
        for build in "${builds[@]}"; do
            x0=$(ticks "$server")
            line=$(env -u SDL_RENDER_DRIVER "${chosen[@]}" "$build/bench/shell/shell_loop_bench" \
                --benchmark_filter="$filter" --benchmark_counters_tabular=true 2>/dev/null |
                grep "^$filter" | tail -n1)
            if [ "$filter" = BM_showAt60 ]; then
                # The display server's share over the paced run's 10 s.
                line="$line  $server_name $((($(ticks "$server") - x0) * 100 / $(getconf CLK_TCK) / 10))%"
            fi
            printf '%-28s %-9s %s\n  %s\n' "$label" "$renderer" "$build" "$line"
        done
    done
}

if [ "$sway" = yes ]; then
    renderers=(default opengl software)
    start_xvfb 1920x1080
    server=${session_pids[-1]} server_name=Xvfb
    start_window_manager no
    run "Xvfb full screen 1920x1080" 'BM_showPass/1'
    run "Xvfb 60 fps 1920x1080" 'BM_showAt60'
    kill "$server"
    wait "$server" 2>/dev/null || true  # its socket gone before sway's XWayland is looked for
    for scale in 1 2; do
        start_sway "$scale"
        server=${session_pids[-1]} server_name=sway
        renderers=(default)
        run "sway full screen, scale $scale" 'BM_showPass/1'
        run "sway 60 fps, scale $scale" 'BM_showAt60'
        kill "$server"
        wait "$server" 2>/dev/null || true
        rm -rf "$session_dir/run"
    done
    exit 0
fi

start_xvfb 1280x800
server=${session_pids[-1]} server_name=Xvfb
run "windowed 1280x800 screen" 'BM_showPass/0'
start_window_manager no
run "full screen 1280x800" 'BM_showPass/1'

start_xvfb 1920x1080
server=${session_pids[-1]}
start_window_manager no
run "full screen 1920x1080" 'BM_showPass/1'
run "60 fps full screen 1920x1080" 'BM_showAt60'
