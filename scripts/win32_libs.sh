#!/usr/bin/env bash
# Cross-builds the show's libraries for Windows (SDL2, libogg, libvorbis,
# libsamplerate, FFTW single precision) from Debian's own source packages, as
# static archives, and keeps glibc's sine and cosine sources for the build
# (platform/win32/glibc_trig.cpp). Fetched with a private deb-src list, so the
# system's apt state is untouched; whatever version the archive offers today
# (a point release replaced next month would break a pinned fetch). Built
# once per target into a cache outside the repository, keyed by this recipe
# and the target's toolchain file. Prints the install prefix.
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

key=$(cat "$here/win32_libs.sh" "$toolchain" "$(dirname "$toolchain")/mingw.cmake" | sha256sum | cut -c1-12)
cache=${KX52_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}/kx52-win$bits/$key
prefix=$cache/prefix
mkdir -p "$cache"
# One build per cache, however many runs ask at once.
exec 9>"$cache.lock"
flock 9
if [ -f "$cache/done" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "win$bits libs: $*" >&2; }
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
          -o Dir::State::Lists="$cache/apt/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
log "fetching ${packages[*]}"
apt-get "${apt_opts[@]}" -qq update >&2
# The newest version the archive offers; an index can list a version before
# the mirror holds its files, so an older one is taken when the newest fails.
fetch() {  # package
  local version
  for version in $(apt-cache "${apt_opts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -Vru); do
    (cd "$cache/src" && apt-get "${apt_opts[@]}" -qq source --download-only "$1=$version" >/dev/null 2>&1) &&
      return 0
    rm -f "$cache/src/$1_${version#*:}".*
    log "$1 $version could not be fetched; trying an older version"
  done
  log "no version of $1 could be fetched"
  exit 1
}
for p in "${packages[@]}"; do fetch "$p"; done
(cd "$cache/src" && ls ./*.dsc | sed 's|^\./||; s|\.dsc$||') >"$cache/versions"
log "sources: $(tr '\n' ' ' <"$cache/versions")"

unpack() {  # package -> prints the unpacked folder
  (cd "$cache/src" && dpkg-source --no-check -x "$1"_*.dsc "$1" >/dev/null 2>&1)
  echo "$cache/src/$1"
}

# Reproducible archives and objects: fixed dates, no build paths in the code.
export SOURCE_DATE_EPOCH=1700000000
flags="-O2 -msse2 -mfpmath=sse -ffp-contract=off -ffile-prefix-map=$cache/src=/src"
export CFLAGS="$flags" CXXFLAGS="$flags" ARFLAGS=crD
autotools() {  # folder, configure options...
  local dir=$1; shift
  log "building $(basename "$dir")"
  (cd "$dir" && ./configure --host="$host" --prefix="$prefix" --disable-shared --enable-static \
      --disable-dependency-tracking "$@" >"$dir.log" 2>&1 && make -j"$jobs" >>"$dir.log" 2>&1 &&
      make install >>"$dir.log" 2>&1) \
    || { tail -30 "$dir.log" >&2; exit 1; }
}
cmake_lib() {  # folder, cmake options...
  local dir=$1; shift
  log "building $(basename "$dir")"
  cmake -S "$dir" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" "$@" >"$dir.log" 2>&1 \
    && cmake --build "$dir/build" -j"$jobs" >>"$dir.log" 2>&1 \
    && cmake --install "$dir/build" >>"$dir.log" 2>&1 \
    || { tail -30 "$dir.log" >&2; exit 1; }
}

autotools "$(unpack libogg)"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig \
  autotools "$(unpack libvorbis)" --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest
autotools "$(unpack fftw3)" --enable-float --enable-sse2 --disable-fortran --disable-doc --with-our-malloc

# The show asks SDL2 for a window, a renderer and sound, nothing more.
cmake_lib "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF

cmake_lib "$(unpack libsamplerate)" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
  -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON

# glibc's double-precision sine and cosine, as they are in the upstream
# tarball (Debian's patches leave these files alone).
glibc_files=(s_sin.c branred.c branred.h sincostab.c usncs.h mydefs.h dla.h)
mkdir -p "$prefix/src/glibc-dbl-64"
tar xJf "$cache"/src/glibc_*.orig.tar.xz -C "$prefix/src/glibc-dbl-64" --wildcards --strip-components=4 \
  "${glibc_files[@]/#/*/sysdeps/ieee754/dbl-64/}"

# A static-only prefix: what a library needs privately, its users link too.
sed -i 's/^Requires.private:/Requires:/' "$prefix"/lib/pkgconfig/*.pc

cp "$cache/versions" "$prefix/versions"
rm -rf "$cache/src"
touch "$cache/done"
echo "$prefix"
