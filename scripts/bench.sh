#!/usr/bin/env bash
# Builds in release mode and runs the benchmarks; these are the figures to quote.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${ZAVREK_BENCH_BUILD_DIR:-$root/build-bench}
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=OFF
"$build/bin/zavrek-bench" "$@"
