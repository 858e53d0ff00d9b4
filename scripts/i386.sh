# Sourced before any use of Wine: how this machine runs 32-bit x86 programs
# (natively, or through QEMU's user-mode emulator registered with
# binfmt_misc where the kernel cannot), and which Wine loader starts a
# program of each word size. Works with or without `set -e`.

kx52_binfmt=/proc/sys/fs/binfmt_misc

# kx52_i386_way: prints "native", "emulated" or "none: REASON". The 32-bit
# loader itself is asked: under QEMU it sees the emulated machine's name
# (i686), natively the kernel's (x86_64). A registered emulator takes
# precedence over the kernel, so only an unregistered machine can show native.
kx52_i386_way() {
  local out machine
  [ -e /lib/ld-linux.so.2 ] || { echo "none: no 32-bit x86 loader is installed (/lib/ld-linux.so.2)"; return 0; }
  if ! out=$(/lib/ld-linux.so.2 --list-diagnostics 2>&1); then
    echo "none: 32-bit x86 programs do not run here ($(echo "$out" | head -n1 | sed 's/^.*: //'))$(
      [ -f "$kx52_binfmt/qemu-i386" ] && echo ", and the emulator's binfmt_misc entry qemu-i386 is disabled")"
    return 0
  fi
  machine=$(echo "$out" | sed -n 's/^uname\.machine="\(.*\)"$/\1/p')
  case $machine in
    x86_64) echo native ;;
    i?86) echo emulated ;;
    *) echo "none: the 32-bit loader runs but reports the machine as '$machine'" ;;
  esac
}

# kx52_i386_emulator: names the emulator that runs them, with its version.
kx52_i386_emulator() {
  local version
  version=$(qemu-i386 --version 2>/dev/null | sed -n '1s/.*version \([^ ]*\).*/\1/p' || true)
  echo "QEMU ${version:-(version unknown)} through binfmt_misc"
}

# kx52_i386_register: where the kernel cannot run 32-bit programs and QEMU's
# i386 emulator is installed, registers it with binfmt_misc (mounting that
# first if needed). Nothing registers it again after a reboot, so every Wine
# use calls this. Never registers on a machine that runs them natively: the
# entry would take precedence over the kernel. Returns 1 when it was needed
# and could not be done (no root, no binfmt_misc here).
kx52_i386_register() {
  local conf=/usr/share/qemu/binfmt.d/qemu-i386.conf sudo=""
  [ -f "$conf" ] || return 0              # no emulator installed
  [ -e "$kx52_binfmt/qemu-i386" ] && return 0  # registered (a disabled entry is the user's choice)
  [ -e /lib/ld-linux.so.2 ] || return 0   # nothing 32-bit to run yet
  [ "$(kx52_i386_way)" = native ] && return 0
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  if [ ! -e "$kx52_binfmt/register" ]; then
    $sudo mount binfmt_misc -t binfmt_misc "$kx52_binfmt" 2>/dev/null || return 1
  fi
  # The file holds the registration line (systemd-binfmt's format: comments
  # start with # or ;).
  grep -v '^[#;]' "$conf" | grep . | $sudo tee "$kx52_binfmt/register" >/dev/null 2>&1 || return 1
  echo "registered QEMU's i386 emulator with binfmt_misc ($kx52_binfmt/qemu-i386)" >&2
}

# kx52_wine_loader win32|win64: the loader that starts programs of that word
# size. Debian's `wine` always takes the 32-bit loader once wine32 is
# installed, which then hands 64-bit programs on to wine64: emulated where
# the kernel cannot run 32-bit programs, and failing outright if the emulator
# is not registered. 64-bit programs are started by wine64 itself.
kx52_wine_loader() {
  case $1 in
    win64) echo /usr/lib/wine/wine64 ;;
    win32) echo /usr/lib/wine/wine ;;
    *) echo "kx52_wine_loader: win32 or win64, not $1" >&2; return 2 ;;
  esac
}
