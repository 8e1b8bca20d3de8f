#!/usr/bin/env bash
# Runs a test with a home folder of its own, fresh and empty, as are the XDG folders in it, and fails the test
# when it leaves anything there: settings, caches and histories belong in the folders the test makes itself,
# never in the home of the user who runs the tests.
#
#   run-in-empty-home.sh <command> [<argument>...]
set -uo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/zavrek-home-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
export HOME=$home
export XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share
export XDG_STATE_HOME=$home/.local/state
"$@"
status=$?
left=$(cd "$home" && find . -mindepth 1 | sort)
if [ -n "$left" ]; then
    echo "The test wrote into the home folder:" >&2
    echo "$left" >&2
    if [ "$status" -eq 0 ]; then
        status=1
    fi
fi
exit "$status"
