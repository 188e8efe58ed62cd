#!/usr/bin/env bash
# Cabinets through the cabinet component beside the gcab tool, as whole processes: wall time
# and peak memory (maximum resident set) from /usr/bin/time -v, the median of ROUNDS runs.
#
#   bench/cabinet_vs_gcab.sh [-n ROUNDS] [WORK_FOLDER]
#
#   list 20k       a cabinet of 20,000 entries of one name, listed
#   restore 20k    the restore's extraction of the last of them
#   extract 20k    20,000 entries of their own names, extracted into a folder
#   bomb           a 400 kB cabinet holding 300 MB of zeros, extracted
#   backup 50MB    a data folder of about 50 MB into a cabinet (MSZIP; gcab -c -z)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD_DIR:-$here/../build}
rounds=5
if [ "${1:-}" = "-n" ]; then
  rounds=$2
  shift 2
fi
work=${1:-$(mktemp -d)}
mkdir -p "$work"
tool=$build/bench/bench_cabinet
export QT_QPA_PLATFORM=offscreen

# One command ROUNDS times: "wall_s peak_MiB" of the median run (by wall time).
measure() {
  local runs=()
  for ((r = 0; r < rounds; r++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || {
      echo "failed: $*" >&2
      cat "$work/err.txt" >&2
      return 1
    }
    local wall peak
    wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    runs+=("$wall $((peak / 1024))")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p"
}

row() {
  local label=$1 ours theirs
  shift
  ours=$(measure "$@")
  printf '%-14s ours  %8s s %6s MiB\n' "$label" ${ours}
}
rowGcab() {
  local label=$1 theirs
  shift
  theirs=$(measure "$@")
  printf '%-14s gcab  %8s s %6s MiB\n' "$label" ${theirs}
}

[ -f "$work/same.cab" ] || "$tool" --make "$work/same.cab" 20000 same
[ -f "$work/distinct.cab" ] || "$tool" --make "$work/distinct.cab" 20000
if [ ! -f "$work/bomb.cab" ]; then
  head -c 300000000 /dev/zero >"$work/zeros.dat"
  (cd "$work" && gcab -c -z bomb.cab zeros.dat)
  rm -f "$work/zeros.dat"
fi
[ -d "$work/data" ] || "$build/bench/bench_duza_kopia" --folder "$work/data"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); rounds: $rounds; bomb cabinet $(stat -c %s "$work/bomb.cab") bytes;" \
  "data folder $(du -sb "$work/data" | cut -f1) bytes"

row "list 20k" "$tool" --list "$work/same.cab"
rowGcab "list 20k" gcab -l "$work/distinct.cab"
row "restore 20k" "$tool" --restore-one "$work/same.cab" 19999 "$work/out/x.dat"
row "extract 20k" "$tool" --extract-all "$work/distinct.cab" "$work/out"
rowGcab "extract 20k" gcab -x -C "$work/out" "$work/distinct.cab"
row "bomb" "$tool" --extract-all "$work/bomb.cab" "$work/out"
rowGcab "bomb" gcab -x -C "$work/out" "$work/bomb.cab"
row "backup 50MB" "$tool" --backup "$work/out/k.cab" "$work/data"
rowGcab "backup 50MB" sh -c "cd '$work/data' && exec gcab -c -z '$work/out/g.cab' *"
rm -rf "$work/out"
