#!/usr/bin/env bash
# The same frames from the same signals: kx52-capture.exe under Wine against
# the Linux kx52-capture, hash for hash, on every render path both run here,
# over two sets of signals: FRAMES generated ones (make_signals.py: every
# level, selector and blink offset, extreme spectra) and the whole show's, as
# the Linux capture records them from the music at FPS frames a second.
#   frames_test.sh WIN_CAPTURE LINUX_CAPTURE MUSIC FRAMES FPS
set -euo pipefail
win_capture=$1
linux_capture=$2
music=$3
frames=$4
fps=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine
make_prefix
[ -x "$linux_capture" ] || { echo "FAIL: no Linux capture tool at $linux_capture (build it: kx52_build build)"; exit 1; }

work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"' EXIT
hashes() { /usr/bin/python3 "$here/frame_hashes.py"; }

# The Windows tool without ffmpeg's libraries says what it cannot write.
timeout 120 wine "$win_capture" --help >"$work/help.txt" 2>&1 || true
grep -q "no video outputs" "$work/help.txt" || grep -q "H.264" "$work/help.txt" ||
    { echo "FAIL: kx52-capture.exe --help did not run:"; cat "$work/help.txt"; exit 1; }

/usr/bin/python3 "$here/make_signals.py" "$frames" "$work/generated.sig"
"$linux_capture" --music "$music" --fps "$fps" --signals-out "$work/show.sig" --raw-out - 2>"$work/record.err" |
    hashes >/dev/null || { echo "FAIL: recording the show's signals:"; cat "$work/record.err"; exit 1; }
show_frames=$(($(stat -c %s "$work/show.sig") / 4108))
echo "signals: $frames generated frames, the whole show's $show_frames frames at $fps fps"

# One run's hashes: OS, path, signals; "skip" when the path cannot run there.
run() {
    local out=$work/$1-$2-$3.txt err=$work/$1-$2-$3.err
    if [ "$1" = linux ]; then
        KX52_RENDER_PATH=$2 "$linux_capture" --signals-in "$work/$3.sig" --raw-out - 2>"$err" | hashes >"$out"
    else
        # Wine gives the Windows program the Unix file by its own path (drive Z:).
        KX52_RENDER_PATH=$2 timeout 1800 wine "$win_capture" --signals-in "$work/$3.sig" --raw-out - 2>"$err" |
            hashes >"$out"
    fi
    if grep -q "cannot run here" "$err"; then
        echo skip
    elif ! tr -d '\r' <"$err" | grep -q "^kx52-capture: render path $2\$"; then
        echo "FAIL: the $1 capture did not render with $2:" >&2
        tail -n 20 "$err" >&2
        echo fail
    else
        echo "$out"
    fi
}

failed=0 compared=0
for path in reference sse2 avx2 avx512; do
    for sig in generated show; do
        want=$([ $sig = generated ] && echo "$frames" || echo "$show_frames")
        linux=$(run linux $path $sig)
        [ "$linux" = skip ] && { echo "$path: this machine cannot run it; not compared"; continue 2; }
        windows=$(run windows $path $sig)
        if [ "$windows" = skip ]; then
            echo "$path: Wine does not run it here; not compared"
            continue 2
        fi
        [ "$linux" = fail ] || [ "$windows" = fail ] && { failed=1; continue; }
        if [ "$(tail -n1 "$linux")" != "$want frames, $((want * 256000)) bytes" ]; then
            echo "FAIL: $path $sig: the Linux capture gave $(tail -n1 "$linux"), not $want frames"
            failed=1
            continue
        fi
        if ! cmp -s "$linux" "$windows"; then
            differing=$(paste -d' ' <(head -n -1 "$linux") <(head -n -1 "$windows") | awk '$1 != $2' | wc -l)
            first=$(paste -d' ' <(head -n -1 "$linux") <(head -n -1 "$windows") | awk '$1 != $2 { print NR - 1; exit }')
            echo "FAIL: $path $sig: $differing of $want frames differ (Windows: $(tail -n1 "$windows")), the first is frame ${first:-?}"
            tail -n 5 "$work/windows-$path-$sig.err" | sed 's/^/wine: /'
            failed=1
            continue
        fi
        echo "$path $sig: $want frames identical ($((want * 256000)) bytes)"
        compared=$((compared + 1))
    done
done
[ "$failed" = 0 ] || exit 1
[ "$compared" -gt 0 ] || { echo "FAIL: no render path was compared"; exit 1; }
echo "identical on $compared comparisons"
