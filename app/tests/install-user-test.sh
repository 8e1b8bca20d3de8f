#!/usr/bin/env bash
# The install step and scripts/install-user.sh, into scratch folders: install-user-test.sh <build folder>
# <source folder>. The installation holds the licences and the icons at each size, and its program and
# plug-ins load the libraries installed beside them; afterwards the user's desktop knows *.tarne as a
# project with its icon, and the desktop entry offers the program for projects and the picture types it
# opens.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
expect() {
    if ! eval "$1"; then
        echo "FAILED: $1" >&2
        failures=$((failures + 1))
    fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null
expect '[ -s "$prefix/Licenses/license.txt" ]'
for licence in copyright LGPL-3 GPL-3; do
    expect '[ -s "$prefix/Licenses/breeze-icons/$licence" ]'
done
expect 'grep -q "LGPL-3" "$prefix/Licenses/breeze-icons/copyright"'
for size in 16 32 64 128; do
    expect '[ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/zavrek-tarne.png" ]'
    expect '[ -s "$prefix/share/icons/hicolor/${size}x${size}/mimetypes/application-x-zavrek-tarne-project.png" ]'
done
# The program and every plug-in find the project's libraries, the operation bases that the image plug-ins
# share among them, in the installation itself: none from the build folder, none missing.
lib=$(realpath "$prefix/lib")
# The folder from which the file's library of that name loads, links resolved; empty when it needs none.
library_folder() {
    local path
    path=$(ldd "$1" | awk -v name="$2" '$1 == name {print $3}')
    if [ -n "$path" ]; then dirname "$(realpath "$path")"; fi
}
expect '[ -e "$lib/libzavrek-imgcore-operations.so.1" ]'
for binary in "$prefix/bin/tarne" "$prefix"/plugins/*/*.so; do
    expect '[ -z "$(ldd "$binary" | awk "/not found/")" ]'
    for name in $(ldd "$binary" | awk '$1 ~ /^libzavrek/ {print $1}'); do
        expect '[ "$(library_folder "$binary" "$name")" = "$lib" ]'
    done
done
for plugin in imgcore/imgcore-process imgeffect/imgeffect-process imgpaint/imgpaint-process; do
    expect '[ "$(library_folder "$prefix/plugins/$plugin.so" libzavrek-imgcore-operations.so.1)" = "$lib" ]'
done

HOME=$scratch/home XDG_CONFIG_HOME= XDG_DATA_HOME= "$source/scripts/install-user.sh" "$prefix" >/dev/null 2>&1
data=$scratch/home/.local/share
written=$(cat "$scratch/home/.config/Zavrek/TARNE/TARNE.ini")
expect '[ "$written" = "$(printf "[General]\nInstallDir=%s/" "$prefix")" ]'
expect 'grep -qx "application/x-zavrek-tarne-project" "$data/mime/types"'
expect 'grep -q ":application/x-zavrek-tarne-project:\*\.tarne$" "$data/mime/globs2"'
expect 'grep -qx "application/x-zavrek-tarne-project:application-x-zavrek-tarne-project" "$data/mime/icons"'
expect '[ -s "$data/icons/hicolor/32x32/mimetypes/application-x-zavrek-tarne-project.png" ]'
expect '[ -s "$data/icons/hicolor/128x128/apps/zavrek-tarne.png" ]'
entry=$data/applications/zavrek-tarne.desktop
expect 'grep -qx "Exec=$prefix/bin/tarne %f" "$entry"'
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in application/x-zavrek-tarne-project image/jpeg image/png image/tiff image/bmp image/gif \
    image/x-portable-pixmap image/x-exr image/x-canon-cr2 image/x-nikon-nef; do
    expect '[[ ";$types" == *";$type;"* ]]'
done

# An install over earlier settings names its own folder in them, so that the program started from it loads its
# own plug-ins and not those of the install before: the key's line in its section changes, or is added where
# the key or the section is missing, and every other byte stays (comments, other sections' keys of the same
# name, line breaks, the mode; a linked file stays linked). Each case: the settings before, then after, with
# \n and \r escapes and <dir> for the installation folder.
cases=(
    '; kept\n[General]\nLanguage=de\nInstallDir = /opt/old/\n# InstallDir=/opt/x\nRecent=/a=b\n\n[Window]\nA=1\n'
    '; kept\n[General]\nLanguage=de\nInstallDir=<dir>\n# InstallDir=/opt/x\nRecent=/a=b\n\n[Window]\nA=1\n'
    '[ General ] ; own\r\n  InstallDir=/opt/old/\r\nTheme=dark'
    '[ General ] ; own\r\nInstallDir=<dir>\r\nTheme=dark'
    '[Window]\nInstallDir=/opt/w\n[General]\nLanguage=de\n'
    '[Window]\nInstallDir=/opt/w\n[General]\nInstallDir=<dir>\nLanguage=de\n'
    'Top=1\n[Window]\nGeometry=1 2'
    'Top=1\n[Window]\nGeometry=1 2\n[General]\nInstallDir=<dir>\n'
    ''
    '[General]\nInstallDir=<dir>\n'
    '[General]\nInstallDir=<dir>\nLanguage=de\n'
    '[General]\nInstallDir=<dir>\nLanguage=de\n'
)
home=$scratch/settled
settings=$home/.config/Zavrek/TARNE/TARNE.ini
mkdir -p "$(dirname "$settings")"
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    before=${cases[i]//<dir>/$prefix/}
    printf '%b' "$before" > "$settings"
    printf '%b' "${cases[i + 1]//<dir>/$prefix/}" > "$scratch/expected.ini"
    chmod 600 "$settings"
    HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= "$source/scripts/install-user.sh" "$prefix" >/dev/null 2>&1
    if ! cmp -s "$scratch/expected.ini" "$settings"; then
        before=$(printf %b "$before")
        echo "FAILED: the settings $(printf %q "$before") became $(printf %q "$(cat "$settings")")" >&2
        failures=$((failures + 1))
    fi
    expect '[ "$(stat -c %a "$settings")" = 600 ]'
    expect '[ "$(ls -A "$(dirname "$settings")")" = TARNE.ini ]'
done
rm "$settings"
printf '[General]\nInstallDir=/opt/old-zavrek/\nLanguage=de\n' > "$scratch/kept.ini"
ln -s "$scratch/kept.ini" "$settings"
HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= "$source/scripts/install-user.sh" "$prefix" >/dev/null 2>&1
expect '[ -L "$settings" ] && cmp "$scratch/expected.ini" "$scratch/kept.ini" >&2'

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "The installation and the user's desktop registration are complete"
