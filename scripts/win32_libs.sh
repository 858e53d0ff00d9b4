#!/usr/bin/env bash
# Cross-builds the show's libraries for Windows (SDL2, libogg, libvorbis,
# libsamplerate, FFTW single precision) from Debian's own source packages
# (scripts/deb_sources.sh), as static archives, and keeps glibc's sine and
# cosine sources for the build (platform/win32/glibc_trig.cpp). Built once per
# target into a cache outside the repository, keyed by this recipe and the
# target's toolchain file. Prints the install prefix.
#   win32_libs.sh [HOST]   HOST: i686-w64-mingw32 (default) or x86_64-w64-mingw32
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
host=${1:-i686-w64-mingw32}
case $host in
  i686-w64-mingw32) bits=32 ;;
  x86_64-w64-mingw32) bits=64 ;;
  *) echo "win32_libs.sh: unknown host $host (i686-w64-mingw32 or x86_64-w64-mingw32)" >&2; exit 2 ;;
esac
toolchain=$(cd "$here/../cmake" && pwd)/mingw-${host%%-*}.cmake
packages=(libsdl2 libogg libvorbis libsamplerate fftw3 glibc)
jobs=${KX52_JOBS:-2}

name=win$bits
source "$here/deb_sources.sh"
key=$({ cat "$here/win32_libs.sh" "$here/deb_sources.sh" "$here/fftw_trim.sh" "$toolchain" \
  "$(dirname "$toolchain")/mingw.cmake"; echo "$fft_length"; } | sha256sum | cut -c1-12)
deb_open "${KX52_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}/kx52-win$bits/$key"
deb_fetch "${packages[@]}"

flags="-O2 -msse2 -mfpmath=sse -ffp-contract=off -ffile-prefix-map=$cache/src=/src"
export CFLAGS="$flags" CXXFLAGS="$flags"
autotools() {  # folder, configure options...
  local dir=$1 start=$(date +%s); shift
  log "building $(basename "$dir")"
  (cd "$dir" && ./configure --host="$host" --prefix="$prefix" --disable-shared --enable-static \
      --disable-dependency-tracking "$@" >"$dir.log" 2>&1 && make -j"$jobs" >>"$dir.log" 2>&1 &&
      make install >>"$dir.log" 2>&1) \
    || { tail -30 "$dir.log" >&2; exit 1; }
  lib_done "$dir" "$start"
}

autotools "$(deb_unpack libogg)"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig \
  autotools "$(deb_unpack libvorbis)" --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest
fftw=$(deb_unpack fftw3)
"$here/fftw_trim.sh" "$fftw" "$fft_length" >&2
autotools "$fftw" --enable-float --enable-sse2 --disable-fortran --disable-doc --with-our-malloc

# The show asks SDL2 for a window, a renderer and sound, nothing more.
deb_cmake_lib "$(deb_unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL2_DISABLE_SDL2MAIN=ON

deb_cmake_lib "$(deb_unpack libsamplerate)" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
  -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON

# glibc's double-precision sine and cosine, as they are in the upstream
# tarball (Debian's patches leave these files alone).
glibc_files=(s_sin.c branred.c branred.h sincostab.c usncs.h mydefs.h dla.h)
mkdir -p "$prefix/src/glibc-dbl-64"
tar xJf "$cache"/src/glibc_*.orig.tar.xz -C "$prefix/src/glibc-dbl-64" --wildcards --strip-components=4 \
  "${glibc_files[@]/#/*/sysdeps/ieee754/dbl-64/}"

deb_close
