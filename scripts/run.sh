#!/usr/bin/env bash
# Sets up, builds in release mode, installs into the prefix (default ~/.local/zavrek) and starts the program
# with the given arguments. Without a display it starts the program under Xvfb instead, waits for its main
# window, saves a screenshot of it (ZAVREK_SCREENSHOT, default build/tarne-main-window.png) and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
fi
extra=${ZAVREK_EXTRA_PACKAGES:-}
if [ "$headless" = 1 ]; then
    # Xvfb and xauth come with the set-up; these find the window and take the picture.
    extra="$extra x11-utils imagemagick"
fi
ZAVREK_EXTRA_PACKAGES="$extra" "$root/scripts/setup.sh"
prefix=${ZAVREK_PREFIX:-$HOME/.local/zavrek}
build=${ZAVREK_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZAVREK_BUILD_TESTS=OFF -DZAVREK_BUILD_BENCH=OFF
cmake --install "$build" --prefix "$prefix"
"$root/scripts/install-user.sh" "$prefix"
echo "Installed into $prefix"

if [ "$headless" = 0 ]; then
    exec "$prefix/bin/tarne" "$@"
fi

shot=${ZAVREK_SCREENSHOT:-$build/tarne-main-window.png}
export ZAVREK_TARNE_BIN="$prefix/bin/tarne" ZAVREK_SHOT="$shot"
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash -c '
    set -euo pipefail
    "$ZAVREK_TARNE_BIN" "$@" &
    program=$!
    window=""
    for _ in $(seq 1 600); do
        window=$(xwininfo -root -tree 2>/dev/null | awk "/\"TARNE - /{print \$1; exit}")
        [ -n "$window" ] && break
        if ! kill -0 "$program" 2>/dev/null; then
            echo "The program ended before its main window showed" >&2
            wait "$program" || true
            exit 1
        fi
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "No main window within a minute" >&2
        kill -TERM "$program"
        exit 1
    fi
    # Let the window paint its panels before the picture is taken.
    sleep 2
    import -window "$window" "$ZAVREK_SHOT"
    kill -TERM "$program"
    wait "$program" || true
' bash "$@"
echo "Screenshot of the main window: $shot"
