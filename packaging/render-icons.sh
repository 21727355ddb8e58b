#!/usr/bin/env bash
# Renders quarnel.svg into the PNG icons kept beside it (icons/quarnel-N.png),
# for desktops and menus that take no SVG. Run it again after changing the
# SVG and commit the PNGs; the build only installs them.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || {
    echo "render-icons: manca rsvg-convert (apt-get install librsvg2-bin)" >&2
    exit 1
}
mkdir -p icons
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" quarnel.svg -o "icons/quarnel-$size.png"
done
