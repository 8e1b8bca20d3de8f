#!/usr/bin/env bash
# Clones a revision (default: main) into a scratch folder and runs the CI command there on two cores only,
# as the smallest CI machine would: ci-time.sh [revision]
# Prints the wall and CPU time of each build and test step, and of the whole run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-main}
scratch=$(mktemp -d /tmp/zavrek-ci-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
git clone --quiet --no-hardlinks "$root" "$scratch/tree"
git -C "$scratch/tree" checkout --quiet --detach "$revision"
TIMEFORMAT='== whole run: %R s wall, %U s user, %S s system'
status=0
time taskset -c 0,1 bash "$scratch/tree/.ci/run" || status=$?
exit $status
