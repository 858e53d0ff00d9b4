#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (libFuzzer, ASan, UBSan) and runs each
# for SECONDS of wall time at the lowest priority, all at once.
#   tests/fuzz/run_fuzzers.sh [SECONDS] [BUILD_DIR] [HARNESS...]
# Harnesses: pcx, signals_file, music (all by default). Each starts from its
# committed corpus in tests/fuzz/seeds/HARNESS, minimised from runs of an hour
# or more, so a short run begins at the coverage those reached. Inputs that
# reach new code collect in BUILD_DIR/fuzz-corpus/HARNESS (kept between runs,
# not committed); a crash or hang input is written to tests/fuzz/crashes/HARNESS/,
# which every build replays once it is committed. Exit status 1 on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}
shift $(($# < 2 ? $# : 2))
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(pcx signals_file music)

source "$root/scripts/setup.sh"
mapfile -t launcher < <(kx52_ccache_launcher)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKX52_SANITIZE=address,undefined -DKX52_FUZZ=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

# Seed folders, read only: the committed corpus of each harness (minimised
# from long runs), and for pcx the show's own images as well.
seeds() {
    seed_dirs=("$root/tests/fuzz/seeds/$1")
    [ "$1" != pcx ] || seed_dirs+=("$root/src/assets/art")
}
max_len() {
    case $1 in
        pcx) echo 65536 ;;       # room for every committed image but the panorama
        *) echo 16384 ;;         # a few signals records; a short Ogg file with its headers
    esac
}

export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp
# fuzz NAME: one harness, its log in BUILD_DIR/fuzz-NAME.log.
fuzz() {
    local name=$1 corpus="$build/fuzz-corpus/$1" crashes="$root/tests/fuzz/crashes/$1"
    mkdir -p "$corpus" "$crashes"
    seeds "$name"
    # A minute per input before calling it a hang: at the lowest priority on a
    # busy machine an input of a few milliseconds can wait seconds for the CPU.
    nice -n 19 "$build/tests/fuzz/${name}_fuzz" "$corpus" "${seed_dirs[@]}" \
        -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" -print_final_stats=1 2>"$build/fuzz-$name.log"
}

echo "fuzzing ${harnesses[*]} for $seconds s, side by side"
pids=()
for name in "${harnesses[@]}"; do
    fuzz "$name" &
    pids+=($!)
done
status=0
for i in "${!harnesses[@]}"; do
    name=${harnesses[$i]}
    wait "${pids[$i]}" || {
        status=1
        echo "FINDING in $name: see $build/fuzz-$name.log and $root/tests/fuzz/crashes/$name/" >&2
        grep -m3 -E "ERROR|runtime error|SUMMARY" "$build/fuzz-$name.log" >&2 || true
    }
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz-$name.log" | sed "s/^/  $name /"
done
exit $status
