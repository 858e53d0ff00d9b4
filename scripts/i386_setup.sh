#!/usr/bin/env bash
# Makes this machine run the 32-bit Windows programs under Wine: asks first
# whether the kernel runs 32-bit x86 programs; where it cannot, installs
# QEMU's user-mode emulator (Debian 12's own 7.2 cannot run Wine: the build
# from the bookworm-backports suite of the archive the machine already uses,
# which this adds) and registers it with binfmt_misc; then adds the i386
# architecture and installs wine32 (deps/optional/win32.txt). Says in its
# last line how 32-bit programs run. Where they cannot be made to run (no
# binfmt_misc, no root) it says why and exits 0 without installing wine32:
# the 32-bit tests then report themselves skipped. The README says how to
# undo all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source scripts/i386.sh
say() { echo "win32 set-up: $*"; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

kx52_install_deps  # deps/win.txt's libc6-i386: the 32-bit loader the question is put to
way=$(kx52_i386_way)
say "32-bit x86 programs here: $way"
if [ "$way" != native ] && [ "$way" != emulated ]; then
  qemu_list=deps/optional/qemu.txt
  suite=$(sed 's/#.*//' "$qemu_list" | sed -n 's|.*/\([a-z0-9-]*\)$|\1|p' | head -n1)
  # The suite is added from the same archive as the machine's own release.
  if ! apt-cache policy | grep -q "n=$suite,"; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ "$suite" = "$codename-backports" ] ||
      { say "the emulator comes from $suite, which is not this release's ($codename): not set up"; exit 0; }
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      # The stanza that lists the release itself (not -security or -updates).
      IFS=$'\t' read -r uris signed < <(awk -v c="$codename" 'BEGIN { RS = ""; FS = "\n" }
        { u = ""; k = ""; hit = 0
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^URIs:/) u = substr($i, 7)
            if ($i ~ /^Signed-By:/) k = substr($i, 12)
            if ($i ~ /^Suites:/) { n = split(substr($i, 8), s, " "); for (j = 1; j <= n; j++) if (s[j] == c) hit = 1 }
          }
          if (hit && u != "") { print u "\t" k; exit } }' /etc/apt/sources.list.d/debian.sources)
    else
      uris=$(awk -v c="$codename" '$1 == "deb" { for (i = 2; i < NF; i++) if ($(i + 1) == c && $i !~ /^\[/) { print $i; exit } }' \
        /etc/apt/sources.list 2>/dev/null || true)
      signed=""
    fi
    [ -n "${uris:-}" ] || { say "no Debian archive for $codename found in apt's sources: the emulator is not set up"; exit 0; }
    say "adding the $suite suite of $uris (/etc/apt/sources.list.d/kx52-backports.sources)"
    {
      printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$uris" "$suite"
      [ -z "$signed" ] || printf 'Signed-By: %s\n' "$signed"
    } | $sudo tee /etc/apt/sources.list.d/kx52-backports.sources >/dev/null
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
  kx52_install_deps "$qemu_list"
  kx52_i386_register ||
    { say "QEMU's i386 emulator could not be registered with binfmt_misc (it needs root and a kernel that offers binfmt_misc): the 32-bit tests will be skipped"; exit 0; }
  way=$(kx52_i386_way)
  [ "$way" = emulated ] || { say "even with QEMU's emulator registered: $way; the 32-bit tests will be skipped"; exit 0; }
fi
kx52_install_deps deps/optional/win32.txt
[ -x "$(kx52_wine_loader win32)" ] || { say "wine32 was installed but $(kx52_wine_loader win32) is missing"; exit 1; }
[ "$way" = emulated ] && way="emulated ($(kx52_i386_emulator), entry $kx52_binfmt/qemu-i386)"
say "32-bit programs run $way; wine32 installed"
