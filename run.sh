#!/usr/bin/env bash
# Sets everything up, builds the program alone (with the modules it loads from beside itself),
# and starts it: ./run.sh [kosztomat|zapamiat] [switches...]
# The tests, fuzz replays and benchmarks are built by ./test.sh. QMV_JOBS sets the parallel jobs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=${1:-kosztomat}
[ $# -gt 0 ] && shift
case "$app" in
  kosztomat | zapamiat) ;;
  *)
    echo "No program '$app': ./run.sh [kosztomat|zapamiat] [switches...]" >&2
    exit 2
    ;;
esac
build=${BUILD_DIR:-$here/build}
echo "== building $app only (with its network and sound modules; ./test.sh builds the tests)"
QMV_BUILD_TARGET=$app "$here/scripts/setup.sh"
exe="$build/apps/$app/$app"
echo "== starting $exe"
exec "$exe" "$@"
