#!/usr/bin/env bash
# The Windows build's sin, cos and sincos (platform/win32/glibc_trig.cpp over glibc's
# sources) are this machine's libm's, result for result, at the show's angles.
# Built here for Linux with the flags platform/win32/CMakeLists.txt gives each
# code path; the choice between paths is the same file.
#   trig_test.sh GLIBC_SOURCES
set -euo pipefail
src=$1
here=$(cd "$(dirname "$0")" && pwd)
shim=$here/../../platform/win32/glibc_shim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

base=(-O2 -frounding-math -fno-builtin -w -ffp-contract=off -fno-fast-math -I"$shim" -I"$src")
cc "${base[@]}" -c "$src/branred.c" -o "$work/branred.o"
cc "${base[@]}" -c "$src/sincostab.c" -o "$work/sincostab.o"
declare -A extra=([sse2]="" [fma]="-mfma -mavx2 -ffp-contract=fast" [fma4]="-mfma4 -ffp-contract=fast")
for path in sse2 fma fma4; do
    # shellcheck disable=SC2086
    cc "${base[@]}" ${extra[$path]} -D__sin=kx52_glibc_sin_$path -D__cos=kx52_glibc_cos_$path \
        -c "$src/s_sin.c" -o "$work/s_sin_$path.o"
done
# The same dispatch file, with its functions renamed beside the system's.
c++ -O2 -Dsin=kx52_sin -Dcos=kx52_cos -Dsincos=kx52_sincos -c "$here/../../platform/win32/glibc_trig.cpp" -o "$work/trig.o"
cc -O2 -ffp-contract=off -c "$here/trig_check.c" -o "$work/check.o"
c++ "$work"/*.o -lm -o "$work/check"
# The show's elapsed times and more than twice as far either side.
"$work/check" 700000 1000000
