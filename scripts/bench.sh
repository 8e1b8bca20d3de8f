#!/usr/bin/env bash
# Builds in release mode and runs the benchmarks; these are the figures to quote.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The image benchmarks time the same work with these programs; the system itself never calls them.
ZAVREK_EXTRA_PACKAGES="libvips-tools imagemagick" "$root/scripts/setup.sh"
build=${ZAVREK_BENCH_BUILD_DIR:-$root/build-bench}
# The start-up benchmark loads the generated plug-ins that are built beside the tests, so the tests are
# configured too; only the benchmark and what it needs are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=ON
cmake --build "$build" --target zavrek-bench --parallel "$(nproc)" -- -l "$(( $(nproc) * 3 / 2 ))"
"$build/bin/zavrek-bench" "$@"
