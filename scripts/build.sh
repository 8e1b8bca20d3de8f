#!/usr/bin/env bash
# Configures and builds one tree: build.sh <build-dir> [cmake options...]
# Ninja holds back new jobs while the machine is busier than its core count allows, so several builds
# at once do not swamp it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cores=$(nproc)
cmake -S "$root" -B "$dir" -G Ninja "$@"
cmake --build "$dir" --parallel "$cores" -- -l "$((cores + cores / 2))"
