#!/usr/bin/env bash
# Configures and builds one tree: build.sh <build-dir> [cmake options...]
# Ninja holds back new jobs while the machine is busier than its core count allows, so several builds
# at once do not swamp it. The load average is the whole machine's, so the limit is set by all its cores,
# not by those this build may use (as under taskset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cores=$(nproc)
all=$(nproc --all)
cmake -S "$root" -B "$dir" -G Ninja "$@"
cmake --build "$dir" --parallel "$cores" -- -l "$((all + all / 2))"
