#!/usr/bin/env bash
# Builds Lupex (Release) and starts it with the given arguments: tools/run.sh [FILE] [/start] [/minimized]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUPEX_TESTS=OFF >/dev/null
cmake --build "$here/build/release" -j "$(nproc)" --target lupex >/dev/null
exec "$here/build/release/tailwindow/lupex" "$@"
