#!/usr/bin/env bash
# The two programs beside a plain Qt window (bench_plain_window), on an Xvfb display, with
# empty data: launch to the main window mapped, and the processor they use while idle.
#
#   bench/start_and_idle.sh [-n ROUNDS] [-i IDLE_SECONDS] [-d DATA_FOLDER] [PROGRAM ...]
#
# -d: a data folder copied into each run's home instead of the empty data (e.g.
# examples/dane-demo); -i 0 leaves the idle part out.
#
# PROGRAM: builds of kosztomat or zapamiat (default: both of build/apps); the window waited
# for is "Kosztomierz Plus" or "Zapamiętak Plus" by the program's name. Launch: rounds interleaved
# (the plain window first in each), the median of each and of its ratio to the plain window of
# the same round. Idle: all of them run at once (no connection, empty data); after 10 s to
# settle, utime+stime from /proc/PID/stat over IDLE_SECONDS (default 60), as a share of one
# core, with the number of times each woke up (voluntary context switches); then the resident
# memory of each and the files each opens or looks up per minute (strace, installed when missing).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD_DIR:-$here/../build}
if [ -z "${QMV_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QMV_BENCH_DISPLAY=1 "$0" "$@"
fi
rounds=7
idle=60
data=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    -i) idle=$2; shift 2 ;;
    -d) data=$(cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$build/apps/kosztomat/kosztomat" "$build/apps/zapamiat/zapamiat")
plain=$build/bench/bench_plain_window
towindow=$build/bench/bench_to_window

work=$(mktemp -d)
cleanup() {
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$data" ]; then
  cp -r "$data" "$work/data"
else
  "$build/bench/bench_planner_day" empty "$work/data" >/dev/null 2>&1
fi

title() {
  case "$(basename "$1")" in
    kosztomat*) echo "Kosztomierz Plus" ;;
    zapamiat*) echo "Zapami" ;;  # "Zapamiętak Plus"
    *) echo "Puste okno" ;;
  esac
}

# A fresh home for one run: settings, runtime folder and a copy of the empty data.
home_for() {
  local h=$work/home.$1
  rm -rf "$h"
  mkdir -p "$h/config" "$h/share" "$h/runtime" "$h/cache"
  chmod 700 "$h/runtime"
  cp -r "$work/data" "$h/data"
  echo "$h"
}
run_env() {
  local h=$1
  shift
  exec env HOME="$h" XDG_CONFIG_HOME="$h/config" XDG_DATA_HOME="$h/share" XDG_CACHE_HOME="$h/cache" \
    XDG_RUNTIME_DIR="$h/runtime" QMV_DATA_DIR="$h/data" QMV_REGISTRY="$h/data/registry.sqlite" \
    QT_QPA_PLATFORM=xcb "$@"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
all=("$plain" "${programs[@]}")
echo "== launch to main window (ms), $rounds rounds"
results=$work/launch
: >"$results"
for r in $(seq 1 $((rounds + 1))); do
  for i in "${!all[@]}"; do
    p=${all[$i]}
    h=$(home_for "l$i")
    ms=$( (run_env "$h" "$towindow" "$(title "$p")" "$p") 2>/dev/null || echo fail)
    [ "$r" -gt 1 ] && echo "$r $i $ms" >>"$results"  # the first round warms the caches
  done
done
/usr/bin/python3 - "$results" "${all[@]}" <<'EOF'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
names = sys.argv[2:]
by = {}
for r, i, ms in rows:
    by.setdefault(int(i), {})[r] = ms
for i, name in enumerate(names):
    ok = {r: float(v) for r, v in by.get(i, {}).items() if v != "fail"}
    fails = sum(1 for v in by.get(i, {}).values() if v == "fail")
    line = f"  {name}: median {statistics.median(ok.values()):.1f} (min {min(ok.values()):.1f}, max {max(ok.values()):.1f})" if ok else f"  {name}: no window"
    if i and ok:
        ratios = [v / float(by[0][r]) for r, v in ok.items() if by[0].get(r, "fail") != "fail"]
        line += f", x plain window: median {statistics.median(ratios):.2f}"
    if fails:
        line += f", {fails} failed"
    print(line)
EOF

[ "$idle" -gt 0 ] || exit 0
echo "== idle over ${idle} s (share of one core)"
pids=()
for i in "${!all[@]}"; do
  h=$(home_for "i$i")
  (run_env "$h" "${all[$i]}") >/dev/null 2>&1 &
  pids+=("$!")  # the subshell execs the program: its pid
done
sleep 10
sample() {
  local pid=$1
  local stat
  stat=$(cat "/proc/$pid/stat")
  stat=${stat##*) }
  set -- $stat
  # after the name: utime is field 14, stime 15 (12 and 13 here)
  echo "$((${12} + ${13})) $(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")"
}
declare -A before
for i in "${!pids[@]}"; do before[$i]=$(sample "${pids[$i]}"); done
sleep "$idle"
hz=$(getconf CLK_TCK)
for i in "${!pids[@]}"; do
  read -r t0 w0 <<<"${before[$i]}"
  read -r t1 w1 <<<"$(sample "${pids[$i]}")"
  awk -v n="${all[$i]}" -v dt=$((t1 - t0)) -v hz="$hz" -v s="$idle" -v w=$((w1 - w0)) \
    'BEGIN { printf "  %s: %.3f %% (%d ticks), %.1f wake-ups/s\n", n, 100 * dt / hz / s, dt, w / s }'
done
echo "== memory after start (resident MB)"
for i in "${!pids[@]}"; do
  awk -v n="${all[$i]}" '/^VmRSS/ { printf "  %s: %.1f\n", n, $2 / 1024 }' "/proc/${pids[$i]}/status"
done
if ! command -v strace >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends strace >/dev/null 2>&1 || true
fi
if command -v strace >/dev/null; then
  echo "== files opened or looked up at idle, per minute (strace over 20 s, after the figures above)"
  for i in "${!pids[@]}"; do
    timeout 20 strace -f -qq -e trace=open,openat,stat,newfstatat,statx,access -o "$work/strace.$i" -p "${pids[$i]}" 2>/dev/null || true
    n=$(grep -v "resumed>" "$work/strace.$i" 2>/dev/null | grep -c . || true)
    echo "  ${all[$i]}: $(( ${n:-0} * 3 ))"
  done
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
