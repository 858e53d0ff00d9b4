#!/usr/bin/env bash
# Where the show finds its music, with the real program and real folders:
#   music_search.sh KX52 MUSIC_FILE
# installed beside the program, from the build tree, the working directory's
# own file winning even when it is bad, and none at all. Headless: SDL's dummy
# video, and the sound written to a file to tell music from silence.
set -euo pipefail
show=$1
music=$2
t=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$t"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$t/err" ] && cat "$t/err" >&2; exit 1; }

mkdir -p "$t/usr/bin" "$t/usr/share/kx52" "$t/lone" "$t/empty" "$t/bad"
cp "$show" "$t/usr/bin/kx52"
cp "$music" "$t/usr/share/kx52/kx52.ogg"
cp "$show" "$t/lone/kx52"
echo "not music" >"$t/bad/kx52.ogg"

# Runs PROGRAM in FOLDER for 3 s; the show must still be running then.
run() {
    rm -f "$t/played.raw"
    (cd "$2" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$t/played.raw" "$1" >"$t/out" 2>"$t/err") &
    pid=$!
    sleep 3
    kill -0 "$pid" 2>/dev/null || fail "$1 in $2 ended within 3 s"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    heard=$(tr -d '\000' <"$t/played.raw" | wc -c)
}

expect_music() {
    ! grep -q "cannot play the music" "$t/err" || fail "$1: the music was not found"
    [ "$heard" -gt 0 ] || fail "$1: nothing was heard"
    echo "$1: music found, $heard bytes not zero played"
}

expect_line() {
    local line
    line=$(grep "^kx52: cannot play the music" "$t/err" || true)
    [ "$line" = "$2" ] || fail "$1: expected the line '$2', got '$line'"
    [ "$heard" -eq 0 ] || fail "$1: something was heard"
    echo "$1: $line"
}

run "$t/usr/bin/kx52" "$t/empty"
expect_music "installed"

run "$show" "$t/empty"
expect_music "from the build tree"

run "$t/usr/bin/kx52" "$t/bad"
expect_line "the working directory's file wins" \
    "kx52: cannot play the music: kx52.ogg in $t/bad: it is not an Ogg Vorbis file, or it is damaged (looked in $t/bad)"

run "$t/lone/kx52" "$t/empty"
expect_line "none anywhere" \
    "kx52: cannot play the music: kx52.ogg in $t/empty: No such file or directory (looked in $t/empty, $t/share/kx52)"
