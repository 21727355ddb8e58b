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
        "$quarnel" --home "$home" run "$group" "$database" "Ordini del 2024" \
            --format "$format" --out "$home/temp/ordini-2024.$format"
        echo "  $home/temp/ordini-2024.$format"
    done
}

# The customer list print model, filled by the report engine into temp/.
step_report() {
    mkdir -p "$home/temp"
    "$quarnel" --home "$home" --locale it-IT report \
        --template "$repo/samples/templates/elenco-clienti.rtf" \
        --out "$home/temp/elenco-clienti.doc" \
        --connection "Provider=SQLite;Data Source=$home/vendite.db" \
        --sql "SELECT c.ragione_sociale, ci.nome AS citta, c.cliente_dal, c.fido, c.attivo
               FROM clienti c LEFT JOIN citta ci ON ci.id = c.citta_id
               ORDER BY c.ragione_sociale" \
        --date-var data
    echo "  $home/temp/elenco-clienti.doc"
}

steps=(catalogue export report)

mkdir -p "$out"
for step in "${steps[@]}"; do
    echo "demo: $step"
    "step_$step"
done
echo "demo: nessuno schermo disponibile; il risultato del lavoro dimostrativo è in $out"
