# Sourced by the signals tests of the other builds (tests/win32, tests/web_frames):
# the music decoded and analysed by another build's kx52-capture against the
# Linux one, over the whole show at FPS frames a second: the same frames and
# times, the level and the spectrum within a tolerance (compare_signals.py).
#   compare_signals NAME LINUX_CAPTURE MUSIC FPS WORK -- COMMAND...
# COMMAND runs the other build's capture; its arguments follow it.
signals_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

compare_signals() {
    local name=$1 linux_capture=$2 music=$3 fps=$4 work=$5
    shift 6
    [ -x "$linux_capture" ] || { echo "FAIL: no Linux capture tool at $linux_capture (build it: kx52_build build)"; exit 1; }
    record_signals linux "$linux_capture"
    record_signals "$name" "$@"
    /usr/bin/python3 "$signals_dir/compare_signals.py" "$work/linux.sig" "$work/$name.sig"
}

record_signals() {  # name, capture command...; uses compare_signals' music, fps and work
    local who=$1; shift
    "$@" --music "$music" --fps "$fps" --signals-out "$work/$who.sig" --raw-out - 2>"$work/$who.err" >/dev/null ||
        { echo "FAIL: the $who capture could not record the show's signals:"; tail -n 20 "$work/$who.err"; exit 1; }
}
