#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop finds
# the program, its entry and icon, and that the installed program makes its
# home in the user's data folder.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
entry=$scratch/prefix/share/applications/quarnel.desktop
test -x "$scratch/prefix/bin/quarnel"
test -f "$scratch/prefix/share/icons/hicolor/scalable/apps/quarnel.svg"
test -f "$scratch/prefix/share/icons/hicolor/48x48/apps/quarnel.png"
grep -qx "Exec=$scratch/prefix/bin/quarnel" "$entry"
grep -qx "Icon=quarnel" "$entry"
grep -qx "Type=Application" "$entry"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry"; fi
mkdir "$scratch/home"
env -u QUARNEL_HOME -u XDG_DATA_HOME HOME="$scratch/home" "$scratch/prefix/bin/quarnel" catalog groups
test -f "$scratch/home/.local/share/quarnel/data.db"
test -d "$scratch/home/.local/share/quarnel/temp"
echo "install test: ok"
