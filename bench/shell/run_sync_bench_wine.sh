#!/usr/bin/env bash
# The sync bench (run_sync_bench.sh) on a Windows build under Wine: kx52.exe
# in a fresh 64- or 32-bit prefix whose PulseAudio driver plays to the bench's
# own sound server. Also prints what that server reports of Wine's stream's
# buffering (its buffer and the sink's latency, sampled each second), which
# the bench's figures include and the show cannot see.
#
#   bench/shell/run_sync_bench_wine.sh KX52_EXE [run_sync_bench.sh options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(cd "$(dirname "${1:?kx52.exe}")" && pwd)/$(basename "$1")
shift
case $(od -An -tx1 -j"$(($(od -An -tu4 -j60 -N4 "$exe") + 24))" -N2 "$exe" | tr -d ' ') in
0b02) arch=win64 ;;
0b01) arch=win32 ;;
*) echo "$exe is not a Windows program" >&2; exit 2 ;;
esac
source "$root/scripts/i386.sh"
kx52_i386_register || true
wine=$(kx52_wine_loader $arch)
[ -x "$wine" ] || { echo "$wine is not installed (wine64: deps/win.txt; wine32: scripts/i386_setup.sh)" >&2; exit 2; }
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    [ -f "$work/sampler.pid" ] && kill "$(cat "$work/sampler.pid")" 2>/dev/null
    timeout 30 wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh prefix with no Audio key tries PulseAudio first.
start=$(date +%s)
timeout 600 "$wine" wineboot.exe -i >"$work/wineboot.log" 2>&1 || { tail "$work/wineboot.log" >&2; exit 1; }
timeout 120 wineserver -w
echo "$arch prefix made in $(($(date +%s) - start)) s"

# The bench runs BUILD/kx52: here a script that starts the exe under Wine
# (the bench's SDL_AUDIODRIVER names a Linux driver, which Windows SDL lacks)
# with a sampler of the server's view of its stream beside it.
mkdir -p "$work/build"
cat >"$work/build/kx52" <<EOF
#!/usr/bin/env bash
while sleep 1; do pactl list sink-inputs 2>/dev/null | grep -E 'Buffer Latency|Sink Latency'; done >>"$work/latency.log" &
echo \$! >"$work/sampler.pid"
unset SDL_AUDIODRIVER
exec "$wine" "$exe"
EOF
chmod +x "$work/build/kx52"
"$root/bench/shell/run_sync_bench.sh" "$work/build" "$@"

/usr/bin/python3 - "$work/latency.log" <<'EOF'
import re, sys, statistics
values = {"Buffer": [], "Sink": []}
for line in open(sys.argv[1]):
    m = re.search(r"(Buffer|Sink) Latency: (\d+) usec", line)
    if m:
        values[m.group(1)].append(int(m.group(2)) / 1000)
for kind, v in values.items():
    if v:
        print(f"Wine's stream on the server: {kind.lower()} latency median {statistics.median(v):.1f} ms "
              f"(from {min(v):.1f} to {max(v):.1f}, {len(v)} samples)")
EOF
