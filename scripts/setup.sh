#!/usr/bin/env bash
# Installs what the project needs (when missing), configures and builds.
# Usage: scripts/setup.sh   (BUILD_DIR overrides the build folder, default ./build;
# QMV_CMAKE_ARGS adds options to the first configure; QMV_JOBS sets the parallel jobs;
# QMV_BUILD_TARGET builds that target alone)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}

packages=(qt6-base-dev qt6-multimedia-dev gstreamer1.0-plugins-good gcab libmspack-dev
  libsqlite3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev cmake ninja-build
  pkg-config g++ xvfb xauth python3-aiosmtpd poppler-utils fonts-dejavu-core fonts-liberation2
  qt6-translations-l10n cabextract libssl-dev openssl libxxhash-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/build.ninja" ]; then
  echo "== configuring $build"
  read -ra extra <<< "${QMV_CMAKE_ARGS:-}"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}"
fi
jobs=${QMV_JOBS:-$(nproc)}
echo "== building ${QMV_BUILD_TARGET:-everything} in $build, $jobs jobs at once (QMV_JOBS sets them)"
cmake --build "$build" -j "$jobs" ${QMV_BUILD_TARGET:+--target "$QMV_BUILD_TARGET"}
