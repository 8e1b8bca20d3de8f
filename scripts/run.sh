#!/usr/bin/env bash
# Sets up, builds in release mode and installs into the prefix (default ~/.local/zavrek).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
prefix=${ZAVREK_PREFIX:-$HOME/.local/zavrek}
build=${ZAVREK_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=OFF
cmake --install "$build" --prefix "$prefix"
echo "Installed into $prefix"
