#!/usr/bin/env bash
# Builds in release mode and runs the benchmarks; these are the figures to quote.
#
#   scripts/bench.sh [ARGUMENTS...]          the benchmarks of zavrek-bench (Google Benchmark's arguments)
#   scripts/bench.sh effects [ARGUMENTS...]  every effect beside libvips and memcpy (zavrek-effect-bench)
#   scripts/bench.sh latency [ARGUMENTS...]  the canvas from a change to its paint (zavrek-preview-latency-bench)
#   scripts/bench.sh bilevel [ARGUMENTS...]  bilevel TIFF files read beside libtiff (zavrek-bilevel-tiff-bench)
#   scripts/bench.sh original [ARGUMENTS...] the canvas at Original Size under seven operations beside libvips
#                                            (zavrek-original-size-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The image benchmarks time the same work with these programs and with libvips's library in their own
# process; the system itself never calls or links them.
ZAVREK_EXTRA_PACKAGES="libvips-dev libvips-tools imagemagick" "$root/scripts/setup.sh"
build=${ZAVREK_BENCH_BUILD_DIR:-$root/build-bench}
program=zavrek-bench
case "${1:-}" in
effects)
    program=zavrek-effect-bench
    shift
    ;;
latency)
    program=zavrek-preview-latency-bench
    shift
    ;;
bilevel)
    program=zavrek-bilevel-tiff-bench
    shift
    ;;
original)
    program=zavrek-original-size-bench
    shift
    ;;
esac
# The start-up benchmark loads the generated plug-ins that are built beside the tests, so the tests are
# configured too; only the benchmark and what it needs are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=ON
source "$root/scripts/build-jobs.sh"
cmake --build "$build" --target "$program" "${build_jobs[@]}"
"$build/bin/$program" "$@"
