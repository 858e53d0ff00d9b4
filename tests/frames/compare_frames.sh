# Sourced by the frames tests of the other builds (tests/win32, tests/web_frames):
# the same frames from the same signals, another build's kx52-capture against
# the Linux one, hash for hash, on every render path both run here, over two
# sets of signals: FRAMES generated ones (make_signals.py: every level,
# selector and blink offset, extreme spectra) and the whole show's, as the
# Linux capture records them from the music at FPS frames a second.
#   compare_frames NAME LINUX_CAPTURE MUSIC FRAMES FPS WORK -- COMMAND...
# COMMAND runs the other build's capture; its arguments follow it. Exits 1
# when a frame differs or nothing could be compared.
frames_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

compare_frames() {
    local name=$1 linux_capture=$2 music=$3 frames=$4 fps=$5 work=$6
    shift 7
    local other=("$@")
    [ -x "$linux_capture" ] || { echo "FAIL: no Linux capture tool at $linux_capture (build it: kx52_build build)"; exit 1; }
    hashes() { /usr/bin/python3 "$frames_dir/frame_hashes.py"; }

    /usr/bin/python3 "$frames_dir/make_signals.py" "$frames" "$work/generated.sig"
    "$linux_capture" --music "$music" --fps "$fps" --signals-out "$work/show.sig" --raw-out - 2>"$work/record.err" |
        hashes >/dev/null || { echo "FAIL: recording the show's signals:"; cat "$work/record.err"; exit 1; }
    local show_frames=$(($(stat -c %s "$work/show.sig") / 4108))
    echo "signals: $frames generated frames, the whole show's $show_frames frames at $fps fps"

    # One run's hashes: build, path, signals; "skip" when the path cannot run there.
    run() {
        local out=$work/$1-$2-$3.txt err=$work/$1-$2-$3.err
        if [ "$1" = linux ]; then
            KX52_RENDER_PATH=$2 "$linux_capture" --signals-in "$work/$3.sig" --raw-out - 2>"$err" | hashes >"$out"
        else
            KX52_RENDER_PATH=$2 "${other[@]}" --signals-in "$work/$3.sig" --raw-out - 2>"$err" | hashes >"$out"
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

    local failed=0 compared=0 path sig want linux theirs differing first
    for path in reference sse2 avx2 avx512; do
        for sig in generated show; do
            want=$([ $sig = generated ] && echo "$frames" || echo "$show_frames")
            linux=$(run linux $path $sig)
            [ "$linux" = skip ] && { echo "$path: this machine cannot run it; not compared"; continue 2; }
            theirs=$(run "$name" $path $sig)
            if [ "$theirs" = skip ]; then
                echo "$path: the $name build does not run it here; not compared"
                continue 2
            fi
            [ "$linux" = fail ] || [ "$theirs" = fail ] && { failed=1; continue; }
            if [ "$(tail -n1 "$linux")" != "$want frames, $((want * 256000)) bytes" ]; then
                echo "FAIL: $path $sig: the Linux capture gave $(tail -n1 "$linux"), not $want frames"
                failed=1
                continue
            fi
            if ! cmp -s "$linux" "$theirs"; then
                differing=$(paste -d' ' <(head -n -1 "$linux") <(head -n -1 "$theirs") | awk '$1 != $2' | wc -l)
                first=$(paste -d' ' <(head -n -1 "$linux") <(head -n -1 "$theirs") | awk '$1 != $2 { print NR - 1; exit }')
                echo "FAIL: $path $sig: $differing of $want frames differ ($name: $(tail -n1 "$theirs")), the first is frame ${first:-?}"
                tail -n 5 "$work/$name-$path-$sig.err" | sed "s/^/$name: /"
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
}
