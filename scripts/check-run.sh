#!/usr/bin/env bash
# Fails when ./run.sh builds more or less than the program it starts.
#   check-run.sh SOURCE-DIR BUILD-DIR NINJA
# With cmake and dpkg-query stood in for, run.sh must ask to build that program's target alone,
# say so, and start it with its switches; a name of no program builds nothing. In the real
# build, each program's target must bring the modules it loads from beside itself and no test,
# fuzz replay or benchmark.
set -euo pipefail
src=$1
real=$2
ninja=$3
bad=0
fail() {
  echo "$*"
  bad=1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/build"
: >"$tmp/build/build.ninja"
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/bin/sh
printf 'install ok installed'
EOF
cat >"$tmp/bin/cmake" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/cmake-calls"
EOF
chmod +x "$tmp/bin/dpkg-query" "$tmp/bin/cmake"

for app in kosztomat zapamiat; do
  mkdir -p "$tmp/build/apps/$app"
  printf '#!/bin/sh\necho "started %s $*"\n' "$app" >"$tmp/build/apps/$app/$app"
  chmod +x "$tmp/build/apps/$app/$app"
  rm -f "$tmp/cmake-calls"
  out=$(PATH="$tmp/bin:$PATH" BUILD_DIR="$tmp/build" QMV_JOBS=3 "$src/run.sh" "$app" /auto 2>&1) || fail "run.sh $app failed: $out"
  calls=$(cat "$tmp/cmake-calls" 2>/dev/null || true)
  [ "$calls" = "--build $tmp/build -j 3 --target $app" ] || fail "run.sh $app ran cmake as: $calls"
  grep -q "^== building $app only" <<<"$out" || fail "run.sh $app does not say what it builds: $out"
  [ "$(tail -n 1 <<<"$out")" = "started $app /auto" ] || fail "run.sh $app did not start it: $out"
done
rm -f "$tmp/cmake-calls"
if PATH="$tmp/bin:$PATH" BUILD_DIR="$tmp/build" "$src/run.sh" nic >/dev/null 2>&1; then
  fail "run.sh took a program that does not exist"
fi
[ ! -e "$tmp/cmake-calls" ] || fail "run.sh built for a program that does not exist: $(cat "$tmp/cmake-calls")"

for app in kosztomat zapamiat; do
  steps=$("$ninja" -C "$real" -t commands "$app")
  for module in libqmvsiec.so libqmvdzwiek.so; do
    grep -q "copy .*/$module .*/apps/$app/$module" <<<"$steps" || fail "building $app does not put $module beside it"
  done
  extra=$(grep -E "(^| )(-o )?(tests|bench|fuzz)/" <<<"$steps" || true)
  [ -z "$extra" ] || fail "building $app builds more than the program: $(head -n 3 <<<"$extra")"
done
exit $bad
