#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then
# the renderer under AddressSanitizer+UndefinedBehaviorSanitizer and the audio
# layer under ThreadSanitizer, then the Windows builds and their tests under
# Wine, then the web page and its tests under node and headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx52_install_deps

kx52_build build
ctest --test-dir build --output-on-failure -j"$(nproc)"

kx52_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX52_SANITIZE=address,undefined -- asan_tests
ctest --test-dir build-asan --output-on-failure -L asan

kx52_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX52_SANITIZE=thread -- tsan_tests
ctest --test-dir build-tsan --output-on-failure -L tsan

# Each fuzz harness for 60 s when clang is there (deps/fuzz.txt installs it).
if command -v clang++ >/dev/null; then
  tests/fuzz/run_fuzzers.sh 60 build-fuzz
fi

# The Windows builds, 64- and 32-bit (libraries cross-built once into
# ~/.cache), their images' resources, and their programs under Wine: the
# 64-bit ones run here always; the 32-bit ones only where the machine runs
# 32-bit programs and wine32 is installed (scripts/win32.sh), and otherwise
# say they were skipped and why.
windows_start=$(date +%s)
scripts/win32_build.sh 64
scripts/win32_build.sh 32
ctest --test-dir build-win64 --output-on-failure -L win64
ctest --test-dir build-win32 --output-on-failure -L win32
# ctest does not show a skipped test's output: say why here.
grep -h '^SKIP:' build-win32/Testing/Temporary/LastTest.log | sort | uniq -c || true
echo "windows: built and tested in $(($(date +%s) - windows_start)) s"

# The web page (libraries cross-built once into ~/.cache/kx52-web): the wasm
# renderer's frames and the music's analysis against the Linux build's under
# node, then the page itself in headless Chromium.
web_start=$(date +%s)
scripts/web.sh
web_tests=$(date +%s)
ctest --test-dir build-web --output-on-failure -L web
echo "web: tested in $(($(date +%s) - web_tests)) s; built and tested in $(($(date +%s) - web_start)) s"
