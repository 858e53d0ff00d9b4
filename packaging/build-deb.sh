#!/usr/bin/env bash
# One command for the Debian package: installs what is missing (Debian
# packages), builds the two programs in build-deb/ and writes
# build-deb/kx52_<version>_<arch>.deb with CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kx52_install_deps
# Only the programs go into the package, so only they are built: packaging
# must not wait for the tests and benchmarks.
kx52_build build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -- kx52 kx52-capture
cpack --config build-deb/CPackConfig.cmake -B build-deb
ls "$(pwd)"/build-deb/kx52_*.deb
