#!/usr/bin/env bash
# samples/screenshots/make-screenshots.sh BUILD_DIR: makes a fresh demo home,
# grabs the windows into docs/ with quarnel-screenshots (offscreen, no
# display needed).
set -euo pipefail
[ $# -eq 1 ] || { echo "uso: $0 CARTELLA-DI-BUILD" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
docs=$repo/docs
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home=$scratch/home

"$build/bin/quarnel-demo" "$home" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quarnel-screenshots" "$home" "$docs"

