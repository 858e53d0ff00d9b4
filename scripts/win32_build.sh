#!/usr/bin/env bash
# Builds the Windows programs for one word size: the libraries cross-built
# once into the cache (scripts/win32_libs.sh), then build-win32/ or
# build-win64/ (kx52.exe, kx52-capture.exe, kx52-win32.zip or kx52-win64.zip).
# Needs what deps/win.txt lists; prints how long each part took.
#   win32_build.sh 32|64
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
case ${1:-} in
  32) host=i686-w64-mingw32 ;;
  64) host=x86_64-w64-mingw32 ;;
  *) echo "usage: $0 32|64" >&2; exit 2 ;;
esac
start=$(date +%s)
prefix=$(scripts/win32_libs.sh "$host")
echo "win$1: libraries ready in $(($(date +%s) - start)) s ($prefix)"
kx52_build "build-win$1" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-${host%%-*}.cmake" -DKX52_WIN32_PREFIX="$prefix" \
  -DKX52_LINUX_BUILD="$PWD/build"
zip=build-win$1/kx52-win$1.zip
echo "win$1: built in $(($(date +%s) - start)) s: $zip, $(stat -c %s "$zip") bytes"
