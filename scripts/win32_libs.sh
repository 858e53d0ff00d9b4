#!/usr/bin/env bash
# Cross-builds the show's libraries for 32-bit Windows (SDL2, libogg,
# libvorbis, libsamplerate, FFTW single precision) from Debian's own source packages, as
# static archives, and keeps glibc's sine and cosine sources for the build
# (platform/win32/glibc_trig.cpp). Fetched with a private deb-src list, so the system's apt
# state is untouched; built once into a cache keyed by the pinned versions and
# this recipe, outside the repository. Prints the install prefix.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
host=i686-w64-mingw32
# The versions of Debian 12; a change here (or in this file) builds a new cache.
pins=(libsdl2=2.26.5+dfsg-1 libogg=1.3.5-3 libvorbis=1.3.7-1 libsamplerate=0.2.2-3 fftw3=3.3.10-1 glibc=2.36-9+deb12u14)
jobs=${KX52_JOBS:-2}

key=$(printf '%s\n' "${pins[@]}" | cat - "$here/win32_libs.sh" | sha256sum | cut -c1-12)
cache=${KX52_WIN32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kx52-win32}/$key
prefix=$cache/prefix
if [ -f "$cache/done" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "win32 libs: $*" >&2; }
rm -rf "$cache"
mkdir -p "$cache/src" "$cache/apt/lists/partial" "$prefix"

# The archive's own sources, as deb-src, from the machine's Debian list.
list=$cache/apt/sources.list
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  list=$cache/apt/debian.sources
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$list"
fi
apt_opts=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$cache/apt/lists" -o Debug::NoLocking=1)
log "fetching ${pins[*]}"
apt-get "${apt_opts[@]}" -qq update >&2
(cd "$cache/src" && apt-get "${apt_opts[@]}" -qq source --download-only "${pins[@]}" >&2)

unpack() {  # package version -> prints the unpacked folder
  local dsc
  dsc=$(ls "$cache/src/$1_${2#*:}.dsc")
  (cd "$cache/src" && dpkg-source --no-check -x "$dsc" "$1" >/dev/null 2>&1)
  echo "$cache/src/$1"
}
version_of() { printf '%s\n' "${pins[@]}" | sed -n "s/^$1=//p"; }

# Reproducible archives and objects: fixed dates, no build paths in the code.
export SOURCE_DATE_EPOCH=1700000000
flags="-O2 -msse2 -mfpmath=sse -ffp-contract=off -ffile-prefix-map=$cache/src=/src"
export CFLAGS="$flags" CXXFLAGS="$flags" ARFLAGS=crD
autotools() {  # folder, configure options...
  local dir=$1; shift
  log "building $(basename "$dir")"
  (cd "$dir" && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      "$@" >"$dir.log" 2>&1 && make -j"$jobs" >>"$dir.log" 2>&1 && make install >>"$dir.log" 2>&1) \
    || { tail -30 "$dir.log" >&2; exit 1; }
}

autotools "$(unpack libogg "$(version_of libogg)")"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig \
  autotools "$(unpack libvorbis "$(version_of libvorbis)")" --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest
autotools "$(unpack fftw3 "$(version_of fftw3)")" --enable-float --enable-sse2 --disable-fortran \
  --disable-doc --with-our-malloc

sdl=$(unpack libsdl2 "$(version_of libsdl2)")
log "building libsdl2"
cmake -S "$sdl" -B "$sdl/build" -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DCMAKE_C_FLAGS="$flags" >"$sdl.log" 2>&1 \
  && cmake --build "$sdl/build" -j"$jobs" >>"$sdl.log" 2>&1 \
  && cmake --install "$sdl/build" >>"$sdl.log" 2>&1 \
  || { tail -30 "$sdl.log" >&2; exit 1; }

# glibc's double-precision sine and cosine, as they are in the upstream
# tarball (Debian's patches leave these files alone).
glibc_files=(s_sin.c branred.c branred.h sincostab.c usncs.h mydefs.h dla.h)
mkdir -p "$prefix/src/glibc-dbl-64"
tar xJf "$cache/src/glibc_$(version_of glibc | sed 's/-[^-]*$//').orig.tar.xz" -C "$prefix/src/glibc-dbl-64" \
  --strip-components=4 "${glibc_files[@]/#/glibc-2.36/sysdeps/ieee754/dbl-64/}"

sr=$(unpack libsamplerate "$(version_of libsamplerate)")
log "building libsamplerate"
cmake -S "$sr" -B "$sr/build" -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
  -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON -DCMAKE_C_FLAGS="$flags" >"$sr.log" 2>&1 \
  && cmake --build "$sr/build" -j"$jobs" >>"$sr.log" 2>&1 \
  && cmake --install "$sr/build" >>"$sr.log" 2>&1 \
  || { tail -30 "$sr.log" >&2; exit 1; }

# A static-only prefix: what a library needs privately, its users link too.
sed -i 's/^Requires.private:/Requires:/' "$prefix"/lib/pkgconfig/*.pc

rm -rf "$cache/src"
touch "$cache/done"
echo "$prefix"
