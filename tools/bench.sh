#!/usr/bin/env bash
# Builds Release and runs every benchmark; each prints "BENCH <name>: <ratio>x (target <= <t>x)" and its figures.
# It reports; it does not judge (exit 0 when a target is missed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUPEX_TESTS=OFF -DLUPEX_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" || echo "BENCH $(basename "$b"): failed to run"
done
exit 0
