#!/usr/bin/env bash
# Fails when a program needs, at its start, a shared library it should load only when used.
#   check-needed.sh PROGRAM LIBRARY-PREFIX...
set -euo pipefail
program=$1
shift
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
bad=0
for prefix in "$@"; do
  if grep -q "^$prefix" <<<"$needed"; then
    echo "$(basename "$program") needs $(grep "^$prefix" <<<"$needed" | tr '\n' ' ')at its start"
    bad=1
  fi
done
exit $bad
