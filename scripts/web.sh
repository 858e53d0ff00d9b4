#!/usr/bin/env bash
# Builds the web page into build-web/site/ (index.html, kx52.js, kx52.wasm,
# kx52.ogg): the libraries cross-built for wasm once into the cache
# (scripts/web_libs.sh), then build-web/ with emscripten. Needs what
# deps/web.txt lists; prints how long each part took and the site's size.
# With --serve, then serves the site on 127.0.0.1 (PORT, default 8052) until
# stopped.
#   web.sh [--serve [PORT]]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=no port=8052
case ${1:-} in
  "") ;;
  --serve) serve=yes; port=${2:-8052} ;;
  *) echo "usage: $0 [--serve [PORT]]" >&2; exit 2 ;;
esac
[[ $port =~ ^[0-9]+$ ]] || { echo "web.sh: PORT must be a number, not $port" >&2; exit 2; }
source scripts/setup.sh
source scripts/web_env.sh
# emcc runs under the python3 first on PATH unless told: Debian's own starts
# quicker (0.7 s a call against 1.9 s under a pyenv shim, and a library's
# configure makes hundreds of calls).
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

start=$(date +%s)
prefix=$(scripts/web_libs.sh)
echo "web: libraries ready in $(($(date +%s) - start)) s ($prefix)"
built=$(date +%s)
kx52_build build-web -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake" -DKX52_WEB_PREFIX="$prefix" \
  -DKX52_LINUX_BUILD="$PWD/build"
echo "web: built in $(($(date +%s) - built)) s"
site=build-web/site
for f in "$site"/*; do printf 'web: %10d bytes  %s\n' "$(stat -c %s "$f")" "$f"; done
echo "web: the page without the music: $(find "$site" -type f ! -name '*.ogg' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }') bytes"

if [ $serve = yes ]; then
  echo "web: serving $site on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
