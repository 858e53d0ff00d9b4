# Sourced by sway_session.sh and mutter_session.sh: what a Wayland test needs
# whatever the compositor. Set `wayland_tools` to the commands the compositor
# needs before sourcing. Sourcing it runs the script again in a mount
# namespace of its own, where /tmp/.X11-unix is private, with the same
# arguments; then desktop_session.sh is sourced there.
#   start_keys COMMAND...   a keyboard reading lines of key names from a FIFO
#                           (appended to COMMAND), printing "ready" once on
#                           the seat and "done" after each line
#   keys Return             presses the keys named, in order; returns once the
#                           compositor has them
#   show_picture A B SCALE OUTPUT_W  checks two screenshots of the show full
#                           screen, taken a moment apart, on an output OUTPUT_W
#                           logical pixels wide at SCALE
# A missing precondition ends the script with "SKIP: why" and code 77.
wayland_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

# XWayland takes the first display number whose socket is free; in a private
# /tmp/.X11-unix that is decided among our own servers only, so it never
# takes, or is taken for, another test's Xvfb. Its lock file in /tmp stays
# shared, so other servers still step around the number it took.
for tool in ${wayland_tools:-} Xwayland unshare; do
    command -v "$tool" >/dev/null || skip "no $tool (deps/wayland.txt installs it)"
done
if [ -z "${KX52_PRIVATE_X11:-}" ]; then
    unshare -m true 2>/dev/null || skip "no private mount namespace here (unshare -m needs root or CAP_SYS_ADMIN)"
    KX52_PRIVATE_X11=1 exec unshare -m bash "$0" "$@"
fi
[ -d /tmp/.X11-unix ] || mkdir -p -m 1777 /tmp/.X11-unix
mount -t tmpfs -o mode=1777,size=1m kx52-x11 /tmp/.X11-unix || skip "cannot mount a private /tmp/.X11-unix"
source "$wayland_dir/../desktop_session.sh"

start_keys() {
    [ -p "$session_dir/keys" ] || mkfifo "$session_dir/keys"
    "$@" "$session_dir/keys" >"$session_dir/keyboard.out" 2>"$session_dir/keyboard.err" &
    session_pids+=($!)
    wait_until 100 grep -qs '^ready$' "$session_dir/keyboard.out" ||
        fail "the keyboard did not start: $(cat "$session_dir/keyboard.err")"
}

keys() {
    local before
    before=$(grep -c '^done$' "$session_dir/keyboard.out" || true)
    echo "$*" >"$session_dir/keys"
    wait_until 50 sh -c "[ \$(grep -c '^done\$' '$session_dir/keyboard.out') -gt $before ]" ||
        fail "the keyboard did not press $*: $(cat "$session_dir/keyboard.err")"
}

# The picture lit, moving, between black bars and crisp: drawn at the
# output's own pixels, its pixels differ within pixel pairs (drawn at half
# size and doubled by the compositor they never do), and pixels inside one
# picture pixel are equal, as the scaler makes them (a smaller picture
# resampled smoothly by the compositor, as mutter does, makes them differ).
show_picture() {
    local a=$1 b=$2 scale=$3 out_w=$4 px_w px_h bx by bw bh expected_w
    # The output in pixels, and the 4:3 box the picture should fill there.
    read -r px_w px_h < <(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$a').size)")
    read -r bx by bw bh < <(awk -v w="$px_w" -v h="$px_h" 'BEGIN {
        if (w * 3 > h * 4) { pw = int((h * 4 + 1) / 3); ph = h } else { pw = w; ph = int((w * 3 + 2) / 4) }
        print int((w - pw) / 2), int((h - ph) / 2), pw, ph }')
    eval "$(/usr/bin/python3 "$wayland_dir/shot_stats.py" "$a" "$b" "$bx" "$by" "$bw" "$bh")"
    echo "screenshot ${px_w}x${px_h}, picture ${bw}x${bh}+$bx+$by: brightest $brightest, $colours colours," \
        "$changed pixels changed between the shots, bars $bars; share of edges inside pixel pairs $split_x across," \
        "$split_y down; share of pixels unlike their neighbour inside a picture pixel $smear_x across, $smear_y down"
    expected_w=$(awk -v w="$out_w" -v s="$scale" 'BEGIN { printf "%d", w * s + 0.5 }')
    [ "$px_w" = "$expected_w" ] || fail "the screenshot is $px_w pixels wide, expected $expected_w"
    awk -v m="$brightest" 'BEGIN { exit !(m > 0.05) }' || fail "the picture is blank"
    [ "$colours" -ge 8 ] || fail "the picture is uniform ($colours colours)"
    [ "$changed" -gt 100 ] || fail "the picture does not move ($changed pixels changed)"
    [ "$bars" = 0.000 ] || fail "the bars beside the picture are not black (brightest $bars)"
    # Through XWayland on sway at scale 2 the share was 0.
    awk -v a="$split_x" -v b="$split_y" 'BEGIN { exit !(a > 0.25 && b > 0.25) }' ||
        fail "the picture is not drawn at the output's own pixels (share of edges inside pixel pairs: $split_x, $split_y)"
    # 0 on sway and mutter; 0.53 across and 0.57 down on mutter at scale 2 with
    # SDL's HiDPI turned off (pixel pairs split there, 0.52 and 0.55).
    awk -v a="$smear_x" -v b="$smear_y" 'BEGIN { exit !(a < 0.01 && b < 0.01) }' ||
        fail "the picture is not the scaler's as it is (pixels unlike their neighbour inside a picture pixel: $smear_x, $smear_y)"
}
