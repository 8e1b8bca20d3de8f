#!/usr/bin/env bash
# Makes an installation folder the user's program: install-user.sh <installation folder>
# Names the folder in the product settings file (~/.config/Zavrek/TARNE/TARNE.ini, "General.InstallDir"),
# keeping the user's other settings, and puts the desktop entry, its icons and the project files' type
# (*.tarne, with their icon) where the user's desktop finds them, so that a project opens with a double click.
set -euo pipefail
prefix=$(cd "$1" && pwd)
config=${XDG_CONFIG_HOME:-$HOME/.config}
data=${XDG_DATA_HOME:-$HOME/.local/share}

settings="$config/Zavrek/TARNE/TARNE.ini"
# The settings name the installation just made, so that its program loads its own plug-ins: only the line of
# General.InstallDir changes (or is added), every other byte of the user's settings stays. The file is read as
# the program reads it: lines trimmed, ";" and "#" comments, a section named between "[" and the first "]".
if [ -L "$settings" ]; then
    settings=$(readlink -f "$settings")
fi
mkdir -p "$(dirname "$settings")"
written=$(mktemp "$settings.XXXXXX")
trap 'rm -f "$written"' EXIT
if [ -e "$settings" ]; then
    # A file whose last line has no line break keeps it so.
    last_break=$([ -z "$(tail -c 1 "$settings")" ] && echo 1 || echo 0)
    INSTALL_DIR="$prefix/" awk -v last_break="$last_break" '
        function trim(s) { sub(/^[ \t\r\v\f]+/, "", s); sub(/[ \t\r\v\f]+$/, "", s); return s }
        function section(t,    end) {
            end = index(t, "]")
            return end ? trim(substr(t, 2, end - 2)) : ""
        }
        function isKey(t,    eq, first) {
            first = substr(t, 1, 1)
            eq = index(t, "=")
            return first != ";" && first != "#" && eq > 1 && trim(substr(t, 1, eq - 1)) == "InstallDir"
        }
        function emit(line) {
            if (lines++)
                printf "\n"
            printf "%s", line
        }
        # The first pass only finds whether the section holds the key already.
        NR == FNR {
            t = trim($0)
            if (substr(t, 1, 1) == "[")
                general = section(t) == "General"
            else if (general && isKey(t))
                found = 1
            next
        }
        {
            t = trim($0)
            cr = /\r$/ ? "\r" : ""
            if (substr(t, 1, 1) == "[") {
                general = section(t) == "General"
                emit($0)
                if (general && !found && !added) {
                    emit("InstallDir=" ENVIRON["INSTALL_DIR"] cr)
                    added = 1
                }
            } else if (general && isKey(t)) {
                emit("InstallDir=" ENVIRON["INSTALL_DIR"] cr)
            } else {
                emit($0)
            }
        }
        END {
            if (!found && !added) {
                emit("[General]")
                emit("InstallDir=" ENVIRON["INSTALL_DIR"])
                last_break = 1
            }
            if (lines && last_break)
                printf "\n"
        }' "$settings" "$settings" > "$written"
else
    printf '[General]\nInstallDir=%s/\n' "$prefix" > "$written"
fi
if [ -e "$settings" ] && cmp -s "$written" "$settings"; then
    echo "$settings names $prefix already"
else
    if [ -e "$settings" ]; then
        chmod --reference="$settings" "$written"
    else
        chmod "$(printf %o $((0666 & ~0$(umask))))" "$written"
    fi
    mv -f "$written" "$settings"
    echo "Wrote $settings"
fi
rm -f "$written"
trap - EXIT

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
