#!/usr/bin/env bash
# The set-up on a machine that lacks a package: the OpenMP runtime that clang links LibRaw with is among the
# packages it installs, and a user without root and without sudo is told what the set-up needs instead of
# meeting a missing command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
status=0

# The lists are read whole first: grep -q would end a pipe early and pipefail would count it a failure.
libraw_flags=$(pkg-config --libs libraw_r 2>/dev/null || true)
packages=$("$root/scripts/setup.sh" --list)
if grep -q -- -fopenmp <<<"$libraw_flags" && ! grep -qx libomp-dev <<<"$packages"; then
    echo "FAIL: libraw_r links with -fopenmp, and the set-up does not install libomp-dev" >&2
    status=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A search path with the tools the set-up runs, and no sudo.
mkdir "$scratch/bin"
for tool in bash dpkg-query grep id env; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
cp "$root/scripts/setup.sh" "$scratch/setup.sh"
chmod 755 "$scratch" "$scratch/bin" "$scratch/setup.sh"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
set +e
output=$("${as_user[@]}" env -i PATH="$scratch/bin" ZAVREK_EXTRA_PACKAGES=zavrek-no-such-package \
    bash "$scratch/setup.sh" 2>&1)
code=$?
set -e
if [ "$code" -eq 0 ] || ! grep -qx "The set-up installs packages and needs root or sudo." <<<"$output" ||
    ! grep -q "zavrek-no-such-package" <<<"$output"; then
    echo "FAIL: without root and sudo the set-up answered $code with:" >&2
    echo "$output" >&2
    status=1
fi
exit "$status"
