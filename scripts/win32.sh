#!/usr/bin/env bash
# A Windows build and its tests under Wine: 32-bit (the default, the show's
# original platform) or 64-bit.
#   scripts/win32.sh [32|64] [--build-only]
# The 32-bit tests need a machine that runs 32-bit x86 programs and wine32,
# which this script installs (deps/optional/win32.txt: it adds the i386
# architecture, which ./test.sh never does); the 64-bit ones need only what
# ./test.sh installs. With --build-only, stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bits=32 build_only=""
for arg in "$@"; do
  case $arg in
    32 | 64) bits=$arg ;;
    --build-only) build_only=1 ;;
    *) echo "usage: $0 [32|64] [--build-only]" >&2; exit 2 ;;
  esac
done
source scripts/setup.sh
if [ "$bits" = 32 ] && [ -z "$build_only" ]; then
  kx52_install_deps deps/optional/win32.txt
else
  kx52_install_deps
fi
start=$(date +%s)
scripts/win32_build.sh "$bits"
[ -n "$build_only" ] && exit 0

# The frame comparison runs the Linux capture tool beside the Windows one.
kx52_build build -- kx52-capture
ctest --test-dir "build-win$bits" --output-on-failure -L "win$bits"
echo "win$bits: done in $(($(date +%s) - start)) s"
