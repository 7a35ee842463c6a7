#!/usr/bin/env bash
# Builds Lupex (Release) and starts it with the given arguments: tools/run.sh [FILE] [/start] [/minimized]
# While it builds it says so and shows each step; with nothing to build it says nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
header="Building Lupex (first run: about a minute)..."
"$here/tools/install-deps.sh"
announced=""
if [ ! -f "$build/build.ninja" ]; then
  echo "$header"
  announced=1
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUPEX_TESTS=OFF >/dev/null
fi
# The build's own lines, without those of a build that has nothing to do.
cmake --build "$build" -j "$(nproc)" --target lupex 2>&1 | {
  while IFS= read -r line; do
    case "$line" in
      "ninja: Entering directory"* | *"Re-checking globbed directories"* | "ninja: no work to do.") continue ;;
    esac
    if [ -z "$announced" ]; then
      echo "$header"
      announced=1
    fi
    printf '%s\n' "$line"
  done
}
exec "$build/tailwindow/lupex" "$@"
