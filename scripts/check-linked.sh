#!/usr/bin/env bash
# Checks which programs carry the code of a static library: every program after --with
# defines some function or variable the library defines, no program after --without
# defines any of them.
# Usage: scripts/check-linked.sh LIBRARY.a [--with PROGRAM...] [--without PROGRAM...]
set -euo pipefail
lib=$1
shift
defined() {
  nm -C --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ { sub(/^[0-9a-f]+ [A-Za-z] /, ""); print }' | sort -u
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
defined "$lib" > "$tmp/lib"
[ -s "$tmp/lib" ] || { echo "$lib defines nothing"; exit 1; }
mode=""
status=0
for arg in "$@"; do
  case $arg in
    --with|--without) mode=$arg; continue ;;
  esac
  defined "$arg" > "$tmp/prog"
  common=$(comm -12 "$tmp/lib" "$tmp/prog" | wc -l)
  if [ "$mode" = --with ] && [ "$common" -eq 0 ]; then
    echo "$(basename "$arg") carries nothing of $(basename "$lib")"
    status=1
  elif [ "$mode" = --without ] && [ "$common" -ne 0 ]; then
    echo "$(basename "$arg") carries $common symbols of $(basename "$lib"), among them:"
    comm -12 "$tmp/lib" "$tmp/prog" | head -20
    status=1
  else
    echo "$(basename "$arg"): $common symbols of $(basename "$lib") (${mode#--})"
  fi
done
exit $status
