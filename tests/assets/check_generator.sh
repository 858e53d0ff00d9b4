#!/usr/bin/env bash
# Runs the art generator into a temporary folder and compares every file
# with the committed art byte for byte. Exits 77 (counted as skipped) when
# the generator's Debian packages are missing.
set -euo pipefail
root=$1
py=/usr/bin/python3
if ! [ -x "$py" ] || ! "$py" -c 'import PIL, numpy' 2>/dev/null; then
  echo "skipped: /usr/bin/python3 with python3-pil and python3-numpy is not installed"
  exit 77
fi
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf; do
  if ! [ -f "/usr/share/fonts/truetype/dejavu/$f" ]; then
    echo "skipped: font $f (fonts-dejavu-core, fonts-dejavu-extra) is not installed"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$py" "$root/tools/art/make_art.py" "$out"
committed=$(cd "$root/src/assets/art" && ls)
made=$(cd "$out" && ls)
if [ "$committed" != "$made" ]; then
  echo "the generator writes other files than are committed:"
  diff <(echo "$committed") <(echo "$made") || true
  exit 1
fi
status=0
for f in $committed; do
  cmp -s "$root/src/assets/art/$f" "$out/$f" || { echo "differs: $f"; status=1; }
done
[ $status -eq 0 ] && echo "all $(echo "$committed" | wc -w) files identical"
exit $status
