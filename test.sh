#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then
# the renderer under AddressSanitizer+UndefinedBehaviorSanitizer and the audio
# layer under ThreadSanitizer, then the Windows builds and their tests under
# Wine, then the web page and its tests under node and headless Chromium.
# Ends with a table of each stage's time, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# stage NAME COMMAND...: runs the command as one row of the table.
stage_rows=() stage_name="" stage_start=0 run_start=$(date +%s) cross_libs_log=""
stage() {
  stage_name=$1 stage_start=$(date +%s)
  shift
  "$@"
  stage_rows+=("$(printf '%6d s  %s' $(($(date +%s) - stage_start)) "$stage_name")")
  stage_name=""
}
stage_table() {
  local status=$?
  echo
  echo "stage times:"
  [ ${#stage_rows[@]} -eq 0 ] || printf '  %s\n' "${stage_rows[@]}"
  [ -z "$stage_name" ] || printf '  %6d s  %s  FAILED (exit code %d)\n' $(($(date +%s) - stage_start)) "$stage_name" "$status"
  printf '  %6d s  total\n' $(($(date +%s) - run_start))
  # What the background built, each library's wall time beside the stages.
  if grep -q 'libs: built' "$cross_libs_log" 2>/dev/null; then
    echo "cross-built in the background:"
    awk '/ libs: built .* in [0-9]+ s$/ { t = $(NF - 1); sub(/ libs: built /, ": "); sub(/ in [0-9]+ s$/, "")
      printf "  %6d s  %s\n", t, $0 }' "$cross_libs_log"
  fi
}
trap 'stage_table; end_cross_libs' EXIT

stage "installs" kx52_install_deps

# The cross-built libraries (Windows 64- and 32-bit, the web) build in the
# background at the lowest priority from here on, in a process group of their
# own: on a cold cache they take the cores that the test stages leave idle
# (many tests wait on the clock). A new session is a scheduling group of its
# own, which the kernel weighs against the rest whatever its processes' nice
# values: the group itself is set to the lowest priority, or it would take
# half the machine from the tests. Each stage below runs its library script
# again, which waits on the cache's lock and then finds it done, or builds it
# itself, showing why, if the background failed. A warm cache builds nothing.
# The 64-bit libraries come first, as the first Windows stage needs them;
# then the 32-bit and the web ones side by side, as a configure script
# keeps only one core busy.
cross_libs_log=$(mktemp)
setsid nice -n 19 bash -c 'set -e
  echo 19 >/proc/self/autogroup 2>/dev/null || true
  scripts/win32_libs.sh x86_64-w64-mingw32
  scripts/win32_libs.sh i686-w64-mingw32 & win32=$!
  (source scripts/web_env.sh && EMSDK_PYTHON=/usr/bin/python3 scripts/web_libs.sh) & web=$!
  wait $win32; wait $web' >"$cross_libs_log" 2>&1 </dev/null &
cross_libs=$!
end_cross_libs() {
  kill -- -"$cross_libs" 2>/dev/null || true
  rm -f "$cross_libs_log"
}
# Once the stages wait on the background, it gets their priority back, or a
# build running beside ./test.sh would leave it next to nothing while the
# stages wait (seen: the 64-bit libraries not done 49 min in). Raising a
# priority needs root; elsewhere it stays as it was.
raise_cross_libs() {
  renice -n 0 -g "$cross_libs" >/dev/null 2>&1 || true
  { echo 0 >"/proc/$cross_libs/autogroup"; } 2>/dev/null || true
}

# wine32, and where the kernel cannot run 32-bit programs QEMU's emulator
# (scripts/i386_setup.sh; the README says what it adds and how to undo it).
stage "installs: 32-bit Wine" scripts/i386_setup.sh

stage "build: plain" kx52_build build
stage "ctest: plain" ctest --test-dir build --output-on-failure -j"$(nproc)"

stage "build: asan" kx52_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX52_SANITIZE=address,undefined -- asan_tests
stage "ctest: asan" ctest --test-dir build-asan --output-on-failure -L asan -j"$(nproc)"

stage "build: tsan" kx52_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX52_SANITIZE=thread -- tsan_tests
stage "ctest: tsan" ctest --test-dir build-tsan --output-on-failure -L tsan

# Each fuzz harness for 60 s when clang is there (deps/fuzz.txt installs it).
if command -v clang++ >/dev/null; then
  stage "fuzzers" tests/fuzz/run_fuzzers.sh 60 build-fuzz
fi

# The Windows builds, 64- and 32-bit (libraries cross-built once into
# ~/.cache, their own stage so that a cold cache shows), their images'
# resources, and their programs under Wine: the 64-bit ones through wine64;
# the 32-bit ones through wine32, natively or emulated as the set-up stage
# found, and where 32-bit programs cannot run they say they were skipped and
# why.
raise_cross_libs
for bits in 64 32; do
  host=$([ $bits = 64 ] && echo x86_64-w64-mingw32 || echo i686-w64-mingw32)
  stage "win$bits: libraries" scripts/win32_libs.sh $host
  stage "win$bits: build" scripts/win32_build.sh $bits
done
# How the 32-bit tests run here (also in the stage's name in the table).
source scripts/i386.sh
kx52_i386_register || true  # lost at every reboot
win32_way=$(kx52_i386_way)
if [ ! -x "$(kx52_wine_loader win32)" ]; then
  win32_way="skipped: wine32 is not installed (see the set-up stage's lines)"
elif [ "$win32_way" = emulated ]; then
  win32_way="ran emulated ($(kx52_i386_emulator))"
elif [ "$win32_way" = native ]; then
  win32_way="ran natively"
else
  win32_way="skipped: ${win32_way#none: }"
fi
# The two suites side by side, each in its own prefix: most of their time is
# Wine starting and the clock running, and the frames tests take a core each.
# Their output follows when both are done, one suite after the other.
win_suite() {  # 64|32
  local start=$(date +%s) status=0
  ctest --test-dir "build-win$1" --output-on-failure -L "win$1" >"build-win$1/ctest.log" 2>&1 || status=$?
  echo "win$1 tests: $([ "$1" = 32 ] && echo "$win32_way, ")in $(($(date +%s) - start)) s" >>"build-win$1/ctest.log"
  return $status
}
win_suites() {
  local status=0
  win_suite 64 & local w64=$!
  win_suite 32 & local w32=$!
  wait $w64 || status=1
  wait $w32 || status=1
  cat build-win64/ctest.log build-win32/ctest.log
  return $status
}
stage "ctest: win64 and win32 side by side, win32 $win32_way" win_suites
# ctest does not show a skipped test's output: say why here.
grep -h '^SKIP:' build-win32/Testing/Temporary/LastTest.log build-win64/Testing/Temporary/LastTest.log |
  sort | uniq -c || true

# The web page (libraries cross-built once into ~/.cache/kx52-web): the wasm
# renderer's frames and the music's analysis against the Linux build's under
# node, then the page itself in headless Chromium.
stage "web: libraries" bash -c 'source scripts/web_env.sh && EMSDK_PYTHON=/usr/bin/python3 scripts/web_libs.sh'
stage "web: build" scripts/web.sh
stage "ctest: web" ctest --test-dir build-web --output-on-failure -L web
