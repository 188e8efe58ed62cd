#!/usr/bin/env bash
# Fails when a function or variable is defined (strongly) in two of the given static
# libraries: a unit of the same name in two libraries that link together.
# Usage: scripts/check-symbols.sh lib1.a lib2.a ...
set -euo pipefail
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
for lib in "$@"; do
  nm -C --defined-only "$lib" | awk -v lib="$(basename "$lib")" '$2 ~ /^[TDBR]$/ {
      sub(/^[0-9a-f]+ [A-Za-z] /, ""); print $0 "\t" lib }' | sort -u
done | sort -u > "$tmp"
dups=$(cut -f1 "$tmp" | sort | uniq -d)
if [ -n "$dups" ]; then
  echo "Defined in more than one library:"
  while IFS= read -r s; do grep -F -- "$s	" "$tmp"; done <<< "$dups"
  exit 1
fi
echo "No symbol is defined in two libraries ($# libraries)."
