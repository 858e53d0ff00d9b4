#!/usr/bin/env bash
# Installs the Debian packages listed in deps/*.txt that are missing, then
# configures and builds build/. Sourced by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# kx52_install_deps [LIST...]: deps/*.txt, plus the given lists (paths from
# the repository root) for builds that not every run needs. A name may carry
# an architecture (wine32:i386) or a suite (qemu-user/bookworm-backports:
# installed at the version that suite offers; the suite must be known to apt).
kx52_install_deps() {
  local wanted missing=() extra=() p name suite want
  for f in "$@"; do extra+=("$root/$f"); done
  wanted=$(cat "$root"/deps/*.txt "${extra[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
  for p in $wanted; do
    name=${p%%/*} suite=${p#"$name"}
    if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    elif [ -n "$suite" ]; then
      want=$(apt-cache madison "$name" | awk -F' *[|] *' -v s=" ${suite#/}/" 'index($3, s) { print $2; exit }')
      [ "$(dpkg-query -W -f='${Version}' "$name")" = "$want" ] || missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "kx52: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Packages of another architecture (wine32:i386) need it added first.
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
  done
  # Another install may hold dpkg's lock for a while; wait for it rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Compiles go through ccache when it is there (deps/core.txt installs it), so
# that a second clone, or a build folder made anew, compiles nothing that an
# earlier one did: paths are taken relative to the clone and the build folder
# is left out of the key, so two clones share one cache (~/.cache/ccache).
# The settings go into the launcher, so a later `cmake --build` has them too.
kx52_ccache_launcher() {
  command -v ccache >/dev/null || return 0
  local launcher="env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=true;ccache"
  echo "-DCMAKE_C_COMPILER_LAUNCHER=$launcher"
  echo "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher"
}

# kx52_build DIR [cmake args...] [-- targets...]
kx52_build() {
  local dir=$1; shift
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  local launcher
  mapfile -t launcher < <(kx52_ccache_launcher)
  cmake -S "$root" -B "$root/$dir" "${launcher[@]}" "${args[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$root/$dir" -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$root/$dir" -j"$(nproc)"
  fi
}
