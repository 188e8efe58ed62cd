#!/usr/bin/env bash
# Fails when a program defines a function matching the pattern (extended regular expression
# over demangled names), or when the reference program defines none (the pattern went stale).
# Usage: scripts/check-program-symbols.sh PROGRAM REFERENCE_PROGRAM PATTERN
set -euo pipefail
program=$1 reference=$2 pattern=$3
defined() { nm -C --defined-only "$1" | sed -E 's/^[0-9a-f]+ [A-Za-z] //' | grep -E -- "$pattern" || true; }
if [ -z "$(defined "$reference")" ]; then
  echo "$(basename "$reference") defines nothing matching '$pattern': the check looks for the wrong name."
  exit 1
fi
found=$(defined "$program")
if [ -n "$found" ]; then
  echo "$(basename "$program") must not contain:"
  echo "$found"
  exit 1
fi
echo "$(basename "$program") contains nothing matching '$pattern'."
