# Sourced by the scripts that cross-build the show's libraries from Debian's
# own source packages for one target (win32_libs.sh, web_libs.sh): a cache
# folder per recipe, the sources fetched with a private deb-src list (the
# system's apt state is untouched) at whatever version the archive offers
# today (a point release replaced next month would break a pinned fetch),
# unpacking, CMake builds with the target's toolchain file, and the finished
# static-only prefix.
# The caller sets: name (for messages), toolchain, flags, jobs.

log() { echo "$name libs: $*" >&2; }

# The analysis's FFT length, for scripts/fftw_trim.sh; part of each cache's key.
fft_length=$(sed -n 's/^constexpr size_t kSpectrumFrames = \([0-9]*\);.*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../platform/bass/analysis.h")
[ -n "$fft_length" ] || { echo "deb_sources.sh: no kSpectrumFrames in analysis.h" >&2; exit 1; }

# lib_done FOLDER START: one line per library with its wall time, which
# test.sh gathers into its table of stage times.
lib_done() {
  log "built $(basename "$1") in $(($(date +%s) - $2)) s"
}

# deb_open CACHE: sets cache and prefix. When this recipe was built already,
# prints the prefix and exits; otherwise starts an empty cache. One build per
# cache, however many runs ask at once.
deb_open() {
  cache=$1
  prefix=$cache/prefix
  mkdir -p "$cache"
  exec 9>"$cache.lock"
  flock 9
  if [ -f "$cache/done" ]; then
    echo "$prefix"
    exit 0
  fi
  rm -rf "$cache"
  mkdir -p "$cache/src" "$cache/apt/lists/partial" "$prefix"
}

# deb_fetch PACKAGE...: the archive's sources, as deb-src, from the machine's
# Debian list, into $cache/src.
deb_fetch() {
  local list=$cache/apt/sources.list start=$(date +%s)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    list=$cache/apt/debian.sources
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$list"
  fi
  apt_opts=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/dev/null
            -o Dir::State::Lists="$cache/apt/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  log "fetching $*"
  apt-get "${apt_opts[@]}" -qq update >&2
  local p
  for p in "$@"; do deb_fetch_one "$p"; done
  (cd "$cache/src" && ls ./*.dsc | sed 's|^\./||; s|\.dsc$||') >"$cache/versions"
  log "sources: $(tr '\n' ' ' <"$cache/versions")"
  lib_done sources "$start"
}

# The newest version the archive offers; an index can list a version before
# the mirror holds its files, so an older one is taken when the newest fails.
deb_fetch_one() {  # package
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

deb_unpack() {  # package -> prints the unpacked folder
  (cd "$cache/src" && dpkg-source --no-check -x "$1"_*.dsc "$1" >/dev/null 2>&1)
  echo "$cache/src/$1"
}

deb_cmake_lib() {  # folder, cmake options...
  local dir=$1 start=$(date +%s); shift
  log "building $(basename "$dir")"
  cmake -S "$dir" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" "$@" >"$dir.log" 2>&1 \
    && cmake --build "$dir/build" -j"$jobs" >>"$dir.log" 2>&1 \
    && cmake --install "$dir/build" >>"$dir.log" 2>&1 \
    || { tail -30 "$dir.log" >&2; exit 1; }
  lib_done "$dir" "$start"
}

# A static-only prefix: what a library needs privately, its users link too.
# Marks the cache done and prints the prefix.
deb_close() {
  sed -i 's/^Requires.private:/Requires:/' "$prefix"/lib/pkgconfig/*.pc
  cp "$cache/versions" "$prefix/versions"
  rm -rf "$cache/src"
  touch "$cache/done"
  echo "$prefix"
}

# Reproducible archives and objects: fixed dates, no build paths in the code.
export SOURCE_DATE_EPOCH=1700000000
export ARFLAGS=crD
