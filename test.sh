#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then
# the renderer under AddressSanitizer+UndefinedBehaviorSanitizer and the audio
# layer under ThreadSanitizer.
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
