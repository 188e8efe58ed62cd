#!/usr/bin/env bash
# Sets everything up, builds, and starts a program: ./run.sh [kosztomat|zapamiat] [switches...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/scripts/setup.sh"
build=${BUILD_DIR:-$here/build}
app=${1:-kosztomat}
[ $# -gt 0 ] && shift
exe="$build/apps/$app/$app"
if [ ! -x "$exe" ]; then
  echo "Built everything; the program '$app' does not exist yet."
  exit 0
fi
exec "$exe" "$@"
