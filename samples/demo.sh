#!/usr/bin/env bash
# samples/demo.sh BUILD_DIR: makes the demo home when missing ($QUARNEL_HOME,
# default build/demo-home), then starts Quarnel on it when there is a
# display; otherwise runs the demo job below and says where its output went.
set -euo pipefail
[ $# -eq 1 ] || { echo "uso: $0 CARTELLA-DI-BUILD" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
quarnel=$build/bin/quarnel
home=${QUARNEL_HOME:-$repo/build/demo-home}

# The default home is ours: made again when an older generator made it.
if [ -z "${QUARNEL_HOME:-}" ] && [ -f "$home/data.db" ] &&
    [ "$(cat "$home/demo-version" 2>/dev/null)" != "$("$build/bin/quarnel-demo" --version)" ]; then
    rm -rf "$home"
fi
[ -f "$home/data.db" ] || "$build/bin/quarnel-demo" "$home"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$quarnel" --home "$home"
fi

# The demo job: each step writes into $out. To add a step, write a function
# step_NAME and add NAME to the list.
out=$home/demo-output
group=Demo
database="Vendite (demo)"

step_catalogue() {
    {
        echo "Gruppi:"
        "$quarnel" --home "$home" catalog groups | sed 's/^/  /'
        echo "Database del gruppo $group:"
        "$quarnel" --home "$home" catalog databases "$group" | sed 's/^/  /'
        echo "Query di $database:"
        "$quarnel" --home "$home" catalog queries "$group" "$database" | sed 's/^/  /'
    } >"$out/catalogo.txt"
    cat "$out/catalogo.txt"
}

step_export() {
    for format in xls xlsx; do
        "$quarnel" --home "$home" --locale it-IT run "$group" "$database" "Ordini del 2024" \
            --format "$format" --out "$home/temp/ordini-2024.$format"
        echo "  $home/temp/ordini-2024.$format"
    done
}

# "Stampa dati" of the two print models: each fills a document in temp/.
step_print() {
    "$quarnel" --home "$home" --locale it-IT print "$group" "$database" "Clienti per città" \
        --model "Elenco clienti" | sed 's/^/  /'
    "$quarnel" --home "$home" --locale it-IT print "$group" "$database" "Prodotti con foto" \
        --model "Catalogo con foto" | sed 's/^/  /'
}

steps=(catalogue export print)

mkdir -p "$out"
for step in "${steps[@]}"; do
    echo "demo: $step"
    "step_$step"
done
echo "demo: nessuno schermo disponibile; il risultato del lavoro dimostrativo è in $out" \
    "(elenchi) e in $home/temp (documenti stampati ed esportati)"
