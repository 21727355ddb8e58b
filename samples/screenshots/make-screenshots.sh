#!/usr/bin/env bash
# samples/screenshots/make-screenshots.sh BUILD_DIR: makes a fresh demo home,
# grabs the windows into docs/ with quarnel-screenshots (offscreen, no
# display needed) and renders the first page of a printed document
# (LibreOffice for the PDF, poppler's pdftoppm for the picture).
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

# "Stampa dati" of the catalogue with photos, as the user gets it.
document=$("$build/bin/quarnel" --home "$home" --locale it-IT print Demo "Vendite (demo)" \
    "Prodotti con foto" --model "Catalogo con foto")
# A profile of our own, so that a LibreOffice already open does not take the job.
soffice -env:UserInstallation="file://$scratch/libreoffice" --headless \
    --convert-to pdf --outdir "$scratch" "$document" >/dev/null 2>&1
pdf=$scratch/$(basename "${document%.*}").pdf
[ -f "$pdf" ] || { echo "make-screenshots: LibreOffice non ha convertito $document" >&2; exit 1; }
# The upper part of the A4 page at 60 dpi (496 x 702 pixels): heading and first products.
pdftoppm -png -r 60 -f 1 -l 1 -x 20 -y 25 -W 420 -H 400 -singlefile "$pdf" "$docs/printed-catalogue"
echo "$docs/printed-catalogue.png"
