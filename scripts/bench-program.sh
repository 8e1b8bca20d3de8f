#!/usr/bin/env bash
# Builds in release mode and runs the program's benchmarks: its start-up to the main window, its idle
# memory, the opening of a project of 1000 documents and the "speed and memory" pipeline as a user runs it,
# beside libvips's vips commands. Without a display they run under Xvfb, as a user's screen would show the
# windows; the figures to quote come from here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The pipeline is timed beside these commands; the system itself never calls them.
ZAVREK_EXTRA_PACKAGES="libvips-tools" "$root/scripts/setup.sh"
build=${ZAVREK_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=ON
source "$root/scripts/build-jobs.sh"
cmake --build "$build" --target tarne-bench "${build_jobs[@]}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$build/bin/tarne-bench" "$@"
fi
exec "$build/bin/tarne-bench" "$@"
