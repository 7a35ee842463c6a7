#!/usr/bin/env bash
# Builds Release and runs every benchmark; each prints "BENCH <name>: <ratio>x (target <= <t>x)" and its figures.
# It reports; it does not judge (exit 0 when a target is missed). LUPEX_JOBS caps the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=${LUPEX_JOBS:-$(nproc)}
log=build/bench-build.log
mkdir -p build
if ! { cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUPEX_TESTS=OFF -DLUPEX_BENCH=ON &&
       cmake --build build/bench -j "$jobs"; } >"$log" 2>&1; then
  cat "$log"
  echo "BENCH build failed"
  exit 0
fi
export QT_QPA_PLATFORM=offscreen
for b in build/bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b" || echo "BENCH $(basename "$b"): failed to run"
done
exit 0
