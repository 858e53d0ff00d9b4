#!/usr/bin/env bash
# Runs a look script with Debian's python3; exits 77 (counted as skipped)
# when python3-numpy is missing.
set -euo pipefail
py=/usr/bin/python3
if ! [ -x "$py" ] || ! "$py" -c 'import numpy' 2>/dev/null; then
  echo "SKIP: /usr/bin/python3 with python3-numpy is not installed"
  exit 77
fi
exec "$py" "$@"
