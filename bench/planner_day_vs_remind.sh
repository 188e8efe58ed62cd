#!/usr/bin/env bash
# The planner's day job (read the entries file, plan one day, build the reminder list) at
# 32,767 entries, beside `remind` reading the same items as one-off timed reminders and
# printing that day's. Rounds interleaved; medians.
#
#   bench/planner_day_vs_remind.sh [-n ROUNDS] [PROGRAM ...]
#
# PROGRAM: builds of bench_planner_day to run side by side (default: build/bench's). For each:
# the day job timed inside its freshly started process, the whole process (wall time, peak
# memory) and the entries' memory; for remind its whole run. Installs the Debian package
# `remind` when it is missing, for this comparison only.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rounds=7
if [ "${1:-}" = "-n" ]; then
  rounds=$2
  shift 2
fi
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("${BUILD_DIR:-$here/../build}/bench/bench_planner_day")

if ! command -v remind >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends remind >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
day=$("${programs[0]}" prepare "$work/data")
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$rounds" "$work/data" "$day" "${programs[@]}" <<'EOF'
import os, statistics, subprocess, sys, time

rounds = int(sys.argv[1])
data, day, programs = sys.argv[2], sys.argv[3], sys.argv[4:]

def run(cmd):
    """Wall ms, peak memory MB and output of one whole run."""
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode()
    _, status, ru = os.wait4(p.pid, 0)
    wall = (time.monotonic() - t0) * 1e3
    if status != 0:
        sys.exit(f"{cmd[0]} failed ({status})")
    return wall, ru.ru_maxrss / 1024, out

remind = ["remind", "-q", os.path.join(data, "entries.rem")] + day.split()
figures = {}
def add(name, key, value):
    figures.setdefault(name, {}).setdefault(key, []).append(value)

for cmd in [remind] + [[p, data] for p in programs]:
    run(cmd)  # warm-up: files in the page cache
for _ in range(rounds):
    for i, p in enumerate(programs):
        wall, rss, out = run([p, data])
        values = dict(kv.split("=") for kv in out.split())
        name = f"planner[{i}]"
        add(name, "day job inside (ms)", float(values["day_ms"]))
        add(name, "whole process (ms)", wall)
        add(name, "peak memory (MB)", rss)
        add(name, "entries' memory (MB)", float(values["entries_MB"]))
        add(name, "lines, reminders", f'{values["lines"]}, {values["reminders"]}')
    wall, rss, out = run(remind)
    add("remind", "whole process (ms)", wall)
    add("remind", "peak memory (MB)", rss)
    add("remind", "lines", str(sum(1 for line in out.splitlines() if line.strip())))

def median(v):
    return statistics.median(v) if isinstance(v[0], float) else v[0]

for name, keys in figures.items():
    print(name if name == "remind" else f"{name}: {programs[int(name[8:-1])]}")
    for key, values in keys.items():
        m = median(values)
        extra = f"  (min {min(values):.1f}, max {max(values):.1f})" if isinstance(m, float) else ""
        print(f"  {key}: {m:.1f}{extra}" if isinstance(m, float) else f"  {key}: {m}")
# Ratios round by round (each planner run beside the remind run of its round), then medians.
r = figures["remind"]["whole process (ms)"]
for i, _ in enumerate(programs):
    f = figures[f"planner[{i}]"]
    inside = statistics.median(a / b for a, b in zip(f["day job inside (ms)"], r))
    whole = statistics.median(a / b for a, b in zip(f["whole process (ms)"], r))
    print(f"planner[{i}] / remind, median of the rounds: day job inside {inside:.2f}x, whole process {whole:.2f}x")
EOF
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
