#!/usr/bin/env bash
# Builds Lupex (Release) and starts it with the given arguments: tools/run.sh [FILE] [/start] [/minimized]
# The build shows its progress; with nothing to build it says nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
"$here/tools/install-deps.sh"
if [ ! -f "$build/build.ninja" ] || ! ninja -C "$build" -n lupex 2>/dev/null | grep -q "no work to do"; then
  echo "Building Lupex (first run: about a minute)..."
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUPEX_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target lupex
  echo "Lupex is built."
fi
exec "$build/tailwindow/lupex" "$@"
