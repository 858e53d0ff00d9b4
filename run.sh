#!/usr/bin/env bash
# Installs what is missing, builds, and runs the show.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx52_install_deps
kx52_build build
if [ ! -x build/kx52 ]; then
  echo "kx52: the show itself is not built yet (build/kx52 does not exist); only the library and tests are." >&2
  exit 1
fi
cd data && exec ../build/kx52
