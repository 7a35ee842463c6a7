#!/usr/bin/env bash
# Builds the libFuzzer targets (clang; AddressSanitizer + UndefinedBehaviorSanitizer) in build/fuzz and runs
# each for a bounded time: tools/fuzz.sh [seconds per target, default 30]. Each target starts from its
# corpus in build/fuzz/corpus/<target> and the files of tests/fixtures, with fuzz/<target>.dict as its
# dictionary where there is one. Exits non-zero when a target finds
# a crash, a hang, a leak or a broken property; the input is kept as build/fuzz/findings/<target>-*.
# LUPEX_JOBS caps the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

seconds=${1:-30}
jobs=${LUPEX_JOBS:-$(nproc)}
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUPEX_SANITIZE=ON -DLUPEX_FUZZ=ON -DLUPEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target lupex_fuzzers

# Temporary files of the targets go to memory where it can be had: the stores sync every write.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$build/findings"
failed=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus="$build/corpus/$name"
  log="$build/findings/$name.log"
  mkdir -p "$corpus"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "FUZZ $name: ${seconds} s"
  if "$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus" tests/fixtures >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/FUZZ $name: /" || true
  else
    tail -n 60 "$log"
    echo "FUZZ $name: FAILED (log $log)"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FUZZ failed: ${failed[*]}"
  exit 1
fi
echo "FUZZ all targets passed"
