#!/usr/bin/env bash
# Makes an installation folder the user's program: install-user.sh <installation folder>
# Writes the product settings file (~/.config/Zavrek/TARNE/TARNE.ini, "General.InstallDir" = the folder)
# when there is none, and puts the desktop entry, its icons and the project files' type (*.tarne, with
# their icon) where the user's desktop finds them, so that a project opens with a double click.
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
for icon in "$prefix"/share/icons/hicolor/*/apps/zavrek-tarne.png \
    "$prefix"/share/icons/hicolor/*/mimetypes/application-x-zavrek-tarne-project.png; do
    folder=${icon#"$prefix/share/icons/"}
    mkdir -p "$data/icons/$(dirname "$folder")"
    cp "$icon" "$data/icons/$folder"
done
mkdir -p "$data/mime/packages"
cp "$prefix/share/mime/packages/zavrek-tarne.xml" "$data/mime/packages/zavrek-tarne.xml"
if command -v update-mime-database >/dev/null; then
    update-mime-database "$data/mime"
else
    echo "update-mime-database not found (Debian package shared-mime-info): *.tarne is not yet known" >&2
fi
if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$data/applications" || true
fi
echo "Desktop entry: $data/applications/zavrek-tarne.desktop"
