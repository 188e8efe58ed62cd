#!/usr/bin/env bash
# Checks what a library's include folders let it see.
# Usage: scripts/check-includes.sh COMPILER "DIR;DIR..." "SEEN..." "UNSEEN..."
# Each SEEN header must be reachable as written in an #include, no UNSEEN header may be.
set -euo pipefail
cxx=$1 dirs=$2 seen=$3 unseen=$4
src=$(mktemp --suffix=.cpp)
trap 'rm -f "$src"' EXIT
for h in $seen; do printf '#if !__has_include("%s")\n#error "%s is not seen"\n#endif\n' "$h" "$h"; done >> "$src"
for h in $unseen; do printf '#if __has_include("%s")\n#error "%s is seen"\n#endif\n' "$h" "$h"; done >> "$src"
args=()
IFS=';' read -ra list <<< "$dirs"
for d in "${list[@]}"; do [ -n "$d" ] && args+=("-I$d"); done
"$cxx" -fsyntax-only -x c++ "${args[@]}" "$src"
