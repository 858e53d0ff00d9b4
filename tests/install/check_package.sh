#!/usr/bin/env bash
# The Debian package: built with CPack from BUILD, its control fields and
# file list checked, lintian run over it (no errors allowed), then (as root)
# installed and purged with dpkg, leaving no file behind. Installing touches
# /usr, so the package is purged on every way out of this script.
#   check_package.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

out=$(mktemp -d)
installed_here=0
cleanup() {
  if [ $installed_here = 1 ]; then
    echo "purging kx52"
    dpkg_waiting --purge kx52 >/dev/null || echo "WARNING: could not purge kx52; run dpkg --purge kx52"
  fi
  rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# dpkg refuses at once while another apt or dpkg holds its lock: wait for it.
dpkg_waiting() {
  local log
  for _ in $(seq 90); do
    if log=$(dpkg "$@" 2>&1); then echo "$log"; return 0; fi
    grep -q 'lock' <<<"$log" || { echo "$log"; return 1; }
    sleep 2
  done
  echo "$log"
  return 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$out/kx52_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$out"; fail "no $(basename "$deb")"; }
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package=kx52" "Version=$version" "Architecture=$arch" "Section=video" "Priority=optional"; do
  [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*} is '$(field "${pair%%=*}")', wanted '${pair#*=}'"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+\>$ ]] || fail "Maintainer is not 'name <address>': $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -qx './md5sums' <<<"$control" || fail "no md5sums"

# Debian's own check: no errors (warnings are shown, not failed on).
lintian --fail-on error --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log"; fail "lintian found errors"; }
echo "lintian: no errors ($(grep -c '^W:' "$out/lintian.log" || true) warnings)"

# Depends names the package of every shared library the two programs link,
# and nothing that only tests or benchmarks use.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
libraries=$(ldconfig -p)
mkdir "$out/data"
dpkg-deb -x "$deb" "$out/data"
for program in kx52 kx52-capture; do
  [[ "$(file -b "$out/data/usr/bin/$program")" == *", stripped"* ]] || fail "$program is not stripped"
  for soname in $(objdump -p "$out/data/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(awk -v lib="$soname" '$1 == lib && /x86-64|'"$arch"'/ { print $NF; exit }' <<<"$libraries")
    [ -n "$path" ] || fail "$program links $soname, which ldconfig does not know"
    # dpkg knows a library under the path its package ships, with or
    # without /usr in front on a merged /usr.
    owner=""
    for candidate in "$path" "$(readlink -f "$path")"; do
      for p in "$candidate" "${candidate#/usr}" "/usr$candidate"; do
        owner=$(dpkg -S "$p" 2>/dev/null | sed -n '1s/:.*//p') && [ -n "$owner" ] && break 2
      done
    done
    [ -n "$owner" ] || fail "no package owns $path ($soname, linked by $program)"
    grep -qx "$owner" <<<"$depends" || fail "$program links $soname from $owner, which Depends lacks: $(field Depends)"
  done
done
for unwanted in libgtest libgmock libbenchmark; do
  ! grep -q "^$unwanted" <<<"$depends" || fail "Depends names $unwanted"
done

# The changelog's newest entry is this version.
changelog=$(zcat "$out/data/usr/share/doc/kx52/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog" = "$version" ] || fail "changelog's newest entry is $changelog, the package is $version"

# The file list: the install's files with their modes, all owned by root,
# and no directory outside /usr.
expected=$(sed 's:^\([0-9]*\) :\1 ./:' "$here/expected_files.txt")
listing=$(dpkg -c "$deb")
got=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$listing" | while read -r mode path; do
  bits=$(tr -- '-rwx' '0111' <<<"${mode:1:9}")
  printf '%o %s\n' $((2#$bits)) "$path"
done | LC_ALL=C sort -k2)
if [ "$got" != "$expected" ]; then
  echo "package files differ from the expected list (< expected, > package):"
  diff <(echo "$expected") <(echo "$got") || true
  exit 1
fi
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = "root/root" ] || fail "files owned by others than root/root: $owners"
outside=$(awk '$6 !~ /^\.\/usr\// { print $6 }' <<<"$listing")
[ -z "$outside" ] || fail "entries outside /usr: $outside"
echo "control fields, dependencies, changelog and the $(echo "$expected" | wc -l) files as expected"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package needs root (run as root to check dpkg -i and --purge)"
  exit 77
fi
status() { dpkg-query -W -f='${Status}' kx52 2>/dev/null || true; }
if [[ "$(status)" == *" installed" ]]; then
  fail "a kx52 package is already installed here; not touching it (dpkg --purge kx52 to clear it)"
fi

# The package's directories that exist before it comes must still exist
# after it goes; everything else it brought must be gone.
paths=$(awk '{ print substr($6, 2) }' <<<"$listing" | sed 's:/$::' | grep -v '^$')
present_before=$(for p in $paths; do [ -e "$p" ] && echo "$p"; done || true)

installed_here=1
dpkg_waiting -i "$deb" >"$out/install.log" || { cat "$out/install.log"; fail "dpkg -i failed"; }
[ "$(status)" = "install ok installed" ] || fail "kx52 is not installed after dpkg -i"
for p in $paths; do
  [ -e "$p" ] || fail "$p missing after dpkg -i"
done
[ "$(man -w kx52)" = /usr/share/man/man1/kx52.1.gz ] || fail "man does not find kx52(1)"
mkdir "$out/empty"
for program in kx52 kx52-capture; do
  args=()
  [ $program = kx52-capture ] && args=(--to 0.1 clip.mp4)  # no --music
  got=$(bash "$here/music_opened.sh" "/usr/bin/$program" "$out/empty" "${args[@]}")
  [ "$got" = /usr/share/kx52/kx52.ogg ] || fail "/usr/bin/$program started in an empty folder opened '${got:-no music}'"
done
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Installed-Size} KiB' kx52)"

dpkg_waiting --purge kx52 >"$out/purge.log" || { cat "$out/purge.log"; fail "dpkg --purge failed"; }
installed_here=0
[ -z "$(status)" ] || fail "kx52 still known to dpkg after --purge"
left=""
for p in $paths; do
  grep -qx "$p" <<<"$present_before" && continue
  [ -e "$p" ] && left="$left $p"
done
[ -z "$left" ] || fail "left behind after --purge:$left"
ls /var/lib/dpkg/info/kx52.* >/dev/null 2>&1 && fail "dpkg's records of kx52 left behind"
echo "installed and purged without leftovers"
