#!/usr/bin/env bash
# Makes an installation folder the user's program: install-user.sh <installation folder>
# Writes the product settings file (~/.config/Zavrek/TARNE/TARNE.ini, "General.InstallDir" = the folder)
# when there is none, and puts the desktop entry and the icons where the user's desktop finds them.
set -euo pipefail
prefix=$(cd "$1" && pwd)
config=${XDG_CONFIG_HOME:-$HOME/.config}
data=${XDG_DATA_HOME:-$HOME/.local/share}

settings="$config/Zavrek/TARNE/TARNE.ini"
if [ ! -e "$settings" ]; then
    mkdir -p "$(dirname "$settings")"
    printf '[General]\nInstallDir=%s/\n' "$prefix" > "$settings.tmp"
    mv "$settings.tmp" "$settings"
    echo "Wrote $settings"
else
    echo "Kept $settings"
fi

mkdir -p "$data/applications"
sed -e "s|^Exec=tarne|Exec=$prefix/bin/tarne|" -e "s|^TryExec=tarne|TryExec=$prefix/bin/tarne|" \
    "$prefix/share/applications/zavrek-tarne.desktop" > "$data/applications/zavrek-tarne.desktop"
for icon in "$prefix"/share/icons/hicolor/*/apps/zavrek-tarne.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    mkdir -p "$data/icons/hicolor/$size/apps"
    cp "$icon" "$data/icons/hicolor/$size/apps/zavrek-tarne.png"
done
if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$data/applications" || true
fi
echo "Desktop entry: $data/applications/zavrek-tarne.desktop"
