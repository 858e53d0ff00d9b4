#!/usr/bin/env bash
# Installs what is missing, builds the show, and runs it where its music is.
# With no display to show it on, renders it into kx52.mp4 instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx52_install_deps

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  kx52_build build -- kx52-capture
  echo "kx52: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set);"
  echo "kx52: rendering the show with its music into $(pwd)/kx52.mp4 instead."
  exec build/kx52-capture --music data/kx52.ogg kx52.mp4
fi

kx52_build build -- kx52
# The show looks for kx52.ogg in the folder it runs in.
cd data && exec ../build/kx52
