#!/usr/bin/env bash
# Installs what is missing, builds the show, and runs it where its music is.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx52_install_deps
kx52_build build -- kx52
# The show looks for kx52.ogg in the folder it runs in.
cd data && exec ../build/kx52
