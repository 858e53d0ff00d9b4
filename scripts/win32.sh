#!/usr/bin/env bash
# The 32-bit Windows build and its tests. Installs what is missing
# (deps/*.txt and deps/optional/win32.txt, which ./test.sh does not need;
# wine32 with the i386 architecture), cross-builds the libraries once into
# a cache outside the repository (scripts/win32_libs.sh), builds
# build-win32/ (kx52.exe, kx52-capture.exe, kx52-win32.zip), then runs the
# tests labelled win32. With --build-only, stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kx52_install_deps deps/optional/win32.txt

start=$(date +%s)
prefix=$(scripts/win32_libs.sh)
echo "win32: libraries ready in $(($(date +%s) - start)) s ($prefix)"

kx52_build build-win32 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" -DKX52_WIN32_PREFIX="$prefix" \
  -DKX52_LINUX_BUILD="$PWD/build"
echo "win32: built in $(($(date +%s) - start)) s: build-win32/kx52-win32.zip, $(stat -c %s build-win32/kx52-win32.zip) bytes"
[ "${1:-}" = --build-only ] && exit 0

# The frame comparison runs the Linux capture tool beside the Windows one.
kx52_build build -- kx52-capture
ctest --test-dir build-win32 --output-on-failure -L win32
echo "win32: done in $(($(date +%s) - start)) s"
