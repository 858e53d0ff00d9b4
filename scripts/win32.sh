#!/usr/bin/env bash
# A Windows build and its tests under Wine: 32-bit (the default, the show's
# original platform) or 64-bit.
#   scripts/win32.sh [32|64] [--build-only]
# The 32-bit tests need wine32 and a machine that runs 32-bit x86 programs,
# natively or through QEMU's emulator: scripts/i386_setup.sh sets that up, as
# ./test.sh does (see the README for what it adds and how to undo it). With
# --build-only, stops after the build.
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
kx52_install_deps
if [ "$bits" = 32 ] && [ -z "$build_only" ]; then
  scripts/i386_setup.sh
fi
start=$(date +%s)
scripts/win32_build.sh "$bits"
[ -n "$build_only" ] && exit 0

# The frame comparison runs the Linux capture tool beside the Windows one.
kx52_build build -- kx52-capture
ctest --test-dir "build-win$bits" --output-on-failure -L "win$bits"
echo "win$bits: done in $(($(date +%s) - start)) s"
