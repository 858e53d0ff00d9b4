#!/usr/bin/env bash
# Cross-builds the show's libraries for the web (libogg, libvorbis with
# vorbisfile, libsamplerate, FFTW single precision) with emscripten from
# Debian's own source packages (scripts/deb_sources.sh), as static archives,
# through their own CMake builds (their config.sub files predate the wasm
# host). Built once into a cache outside the repository, keyed by this recipe
# and the toolchain file. Prints the install prefix (lib/, include/,
# lib/pkgconfig/).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$(cd "$here/../cmake" && pwd)/emscripten.cmake
packages=(libogg libvorbis libsamplerate fftw3)
jobs=${KX52_JOBS:-2}

name=web
source "$here/deb_sources.sh"
source "$here/web_env.sh"
key=$({ cat "$here/web_libs.sh" "$here/deb_sources.sh" "$here/fftw_trim.sh" "$here/web_env.sh" "$toolchain"
  echo "$fft_length"; } | sha256sum | cut -c1-12)
deb_open "${KX52_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}/kx52-web/$key"
deb_fetch "${packages[@]}"

# No threads and no fused multiply-adds, as in the show's own web build.
flags="-O2 -ffp-contract=off -ffile-prefix-map=$cache/src=/src"
export CFLAGS="$flags" CXXFLAGS="$flags"
web_lib() {  # folder, cmake options...
  deb_cmake_lib "$@" -DKX52_WEB_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
}

web_lib "$(deb_unpack libogg)" -DINSTALL_DOCS=OFF
web_lib "$(deb_unpack libvorbis)"
# The decoder resamples at medium quality only; the best converter's table
# alone (1.4 MB) would be most of the page's download.
web_lib "$(deb_unpack libsamplerate)" -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON \
  -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF
fftw=$(deb_unpack fftw3)
"$here/fftw_trim.sh" "$fftw" "$fft_length" >&2
web_lib "$fftw" -DENABLE_FLOAT=ON -DBUILD_TESTS=OFF -DDISABLE_FORTRAN=ON \
  -DENABLE_THREADS=OFF -DENABLE_OPENMP=OFF

deb_close
