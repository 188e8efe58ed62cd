#!/usr/bin/env bash
# Sets everything up, builds, and runs every test. Arguments go to ctest (./test.sh -R Taryfy).
#   ./test.sh --sanitize   (or QMV_SANITIZE=1 ./test.sh): the same in build-asan/, everything
#                          built with AddressSanitizer and UndefinedBehaviorSanitizer; any
#                          report fails its test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  QMV_SANITIZE=1
  shift
fi
if [ "${QMV_SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-$here/build-asan}
  export QMV_CMAKE_ARGS="${QMV_CMAKE_ARGS:-} -DQMV_SANITIZE=ON"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
"$here/scripts/setup.sh"
build=${BUILD_DIR:-$here/build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "$build" -j "${QMV_JOBS:-$(nproc)}" --output-on-failure --timeout 300 "$@"
