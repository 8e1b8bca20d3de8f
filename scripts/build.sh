#!/usr/bin/env bash
# Configures and builds one tree: build.sh <build-dir> [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
source "$root/scripts/build-jobs.sh"
cmake -S "$root" -B "$dir" -G Ninja "$@"
cmake --build "$dir" "${build_jobs[@]}"
