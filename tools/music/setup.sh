#!/bin/bash
# Installs what re-rendering the music needs (Debian packages, as root).
# Neither ./run.sh nor ./test.sh needs any of it: data/kx52.ogg is committed.
set -euo pipefail
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y \
  fluidsynth fluid-soundfont-gm sox libsox-fmt-base vorbis-tools \
  python3-mido python3-numpy python3-matplotlib
