#!/usr/bin/env bash
# Builds Lupex (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test with CTest;
# then runs the threaded tests once more under ThreadSanitizer. LUPEX_JOBS caps the build and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# A folder includes only the folders below it, and only their public headers.
tools/check-layers.py

jobs=${LUPEX_JOBS:-$(nproc)}
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Qt's code generation can keep a stale cache when source files are added to an existing build tree:
# start it afresh whenever the set of source files changed. Kept rather than source lists in CMake: with
# globbing, a new file needs no CMake edit and branches that add files merge without list conflicts.
refresh_codegen() {
  local tree=$1 stamp
  stamp=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' 2>/dev/null | sort | md5sum)
  if [ -d "$tree" ] && [ "$(cat "$tree/.sources" 2>/dev/null)" != "$stamp" ]; then
    find "$tree" -name '*_autogen' -prune -exec rm -rf {} +
  fi
  mkdir -p "$tree" && echo "$stamp" > "$tree/.sources"
}

refresh_codegen build/debug
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUPEX_SANITIZE=ON >/dev/null
cmake --build build/debug -j "$jobs"
# Tests that need a real X server find one; the others set the offscreen platform themselves.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600

# Tests whose suite name holds "Threaded" also run under ThreadSanitizer.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
refresh_codegen build/tsan
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUPEX_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 600 -R 'Threaded' --no-tests=ignore

# Each fuzz target runs for 30 s on its own clang build.
tools/fuzz.sh 30
