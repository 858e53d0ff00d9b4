#!/usr/bin/env bash
# Makes this test run's Wine prefix anew (the fixture the Wine tests share),
# so that nothing a previous run left in it reaches them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_session.sh"
require_wine
start=$(date +%s)
make_prefix fresh
echo "$WINEARCH prefix made in $(($(date +%s) - start)) s: $WINEPREFIX"
