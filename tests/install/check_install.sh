#!/usr/bin/env bash
# The install, checked in a DESTDIR staging folder:
#   check_install.sh BUILD SOURCE VERSION files|menu|man
#   files: exactly the files of expected_files.txt, with their modes, and the
#          icons' pictures
#   menu:  the desktop entry and the AppStream metadata pass their validators
#          and point at what is installed
#   man:   both manual pages render without warnings and list every option
#          kx52-capture --help names
#   music: the installed show, started headless, opens the installed music
#          from an empty folder, and a kx52.ogg in its folder before that;
#          so does the installed capture tool without --music
set -euo pipefail
build=$1 source=$2 version=$3 what=$4

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
usr=$stage/usr
fail() { echo "FAIL: $*"; exit 1; }

case $what in
files)
  expected=$(cat "$(dirname "$0")/expected_files.txt")
  got=$(cd "$stage" && find . ! -type d -printf '%m %P\n' | LC_ALL=C sort -k2)
  if [ "$got" != "$expected" ]; then
    echo "installed files differ from the expected list (< expected, > installed):"
    diff <(echo "$expected") <(echo "$got") || true
    exit 1
  fi
  loose=$(cd "$stage" && find . -mindepth 1 -type d ! -perm 755)
  [ -z "$loose" ] || fail "directories not 0755: $loose"

  # The icon theme wants PNGs of the size their folder names; the small one
  # is the program's own 32 x 32 icon, pixel for pixel.
  for size in 32 256; do
    got=$(/usr/bin/identify -format '%m %wx%h' "$usr/share/icons/hicolor/${size}x${size}/apps/kx52.png")
    [ "$got" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
  done
  differing=$(/usr/bin/compare -metric AE "$source/src/assets/art/kx52.ico" \
      "$usr/share/icons/hicolor/32x32/apps/kx52.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "the 32x32 icon differs from kx52.ico in $differing pixels"

  cmp -s "$usr/share/kx52/kx52.ogg" "$source/data/kx52.ogg" || fail "the installed music is not data/kx52.ogg"
  shown=$("$usr/bin/kx52-capture" --version)
  [ "$shown" = "kx52-capture $version" ] || fail "kx52-capture --version says '$shown', the project is $version"
  echo "the install holds exactly the $(echo "$expected" | wc -l) expected files"
  ;;

menu)
  desktop=$usr/share/applications/kx52.desktop
  metainfo=$usr/share/metainfo/kx52.metainfo.xml
  desktop-file-validate "$desktop"
  # The component id is the program's name, as the file names are: a
  # reverse-domain id would need a domain the project does not have, and
  # AppStream lets that one recommendation be taken as a note.
  plain=--override=cid-desktopapp-is-not-rdns=info
  appstreamcli validate --no-net --pedantic "$plain" "$metainfo"
  appstreamcli validate-tree --no-net "$plain" "$stage/usr"

  key() { sed -n "s/^$1=//p" "$desktop"; }
  [ -x "$usr/bin/$(key Exec | cut -d' ' -f1)" ] || fail "Exec=$(key Exec) is not an installed program"
  [ -f "$usr/share/icons/hicolor/32x32/apps/$(key Icon).png" ] || fail "Icon=$(key Icon) is not an installed icon"
  grep -q '<launchable type="desktop-id">kx52.desktop</launchable>' "$metainfo" || fail "metainfo does not launch kx52.desktop"
  for b in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
    [ -x "$usr/bin/$b" ] || fail "metainfo provides $b, which is not installed"
  done
  release=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
  [ "$release" = "$version" ] || fail "metainfo's newest release is $release, the project is $version"
  echo "desktop entry and metadata valid and consistent"
  ;;

man)
  for page in kx52 kx52-capture; do
    file=$usr/share/man/man1/$page.1.gz
    # man-db reports groff's warnings on stderr; the text must come out clean.
    text=$(MANWIDTH=80 man --warnings -l "$file" 2>"$stage/warnings" | col -b)
    [ -s "$stage/warnings" ] && { cat "$stage/warnings"; fail "$page.1 renders with warnings"; }
    grep -q "^NAME" <<<"$text" || fail "$page.1 has no NAME section"
    grep -q "kx52 $version" <<<"$text" || fail "$page.1 does not carry version $version"
  done
  # Both ways: every option --help names is described, and the page names
  # no option that the program does not have.
  help=$("$usr/bin/kx52-capture" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  page=$(MANWIDTH=200 man -l "$usr/share/man/man1/kx52-capture.1.gz" 2>/dev/null | col -b |
         sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -o -- '--[a-z][a-z-]*' | sort -u)
  if [ "$help" != "$page" ]; then
    echo "kx52-capture.1 and kx52-capture --help name different options (< --help, > page):"
    diff <(echo "$help") <(echo "$page") || true
    exit 1
  fi
  echo "both pages render cleanly; kx52-capture.1 covers its $(echo "$help" | wc -l) options"
  ;;

music)
  # The staging folder stands for any prefix: the show finds its music
  # relative to where the program is.
  installed=$(readlink -f "$usr/share/kx52/kx52.ogg")
  mkdir "$stage/empty" "$stage/own"
  cp "$source/data/kx52.ogg" "$stage/own/kx52.ogg"
  for case in "empty $installed" "own $stage/own/kx52.ogg"; do
    set -- $case
    got=$(bash "$(dirname "$0")/music_opened.sh" "$usr/bin/kx52" "$stage/$1")
    [ "$got" = "$2" ] || fail "started in a folder ($1) the show opened '${got:-no music}', wanted $2"
    got=$(bash "$(dirname "$0")/music_opened.sh" "$usr/bin/kx52-capture" "$stage/$1" --to 0.1 clip.mp4)
    [ "$got" = "$2" ] || fail "started in a folder ($1) the capture opened '${got:-no music}', wanted $2"
  done
  echo "the installed show and capture tool open the installed music, or the one in their folder"
  ;;

*)
  fail "unknown check $what"
  ;;
esac
