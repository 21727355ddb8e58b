#!/usr/bin/env bash
# The report workload of 100,000 records with five formatted fields and a SUM:
# the whole `quarnel report` process against `sqlite3 -csv` writing the same
# rows, interleaved in the same run; prints medians, ratios (goal <= 2.0x)
# and peak memory, for 100,000 and 400,000 records; then the engine's own peak
# memory over 100,000 and 1,000,000 generated records read forward only (flat in
# the count: the engine keeps nothing per record).
# Usage: bench/report/workload_bench.sh [BUILD-DIR]   (REPETITIONS=N, default 7)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/main}
cmake --build "$build" -j2 --target quarnel report_memory_bench >/dev/null
. bench/ordini.sh
template=$bench_dir/ordini.rtf
# Exactly these bytes, no line end after them.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0\fswiss\fcharset0 Arial;}}\pard \\SCAN(QUERY),SUM(QUERY.importo,tot)\\\\QUERY.cliente\\ \\QUERY.id\\ \\FNUM(QUERY.importo,2)\\ \\FDTM(QUERY.data,"dd/mm/yyyy")\\ \\QUERY.pagato\\\par \\ENDSCAN\\Totale \\FNUM(tot,2)\\\par}' >"$template"
for rows in 100000 ${EXTRA_ROWS-400000}; do
    sql="select * from ordini where id <= $rows"
    echo "== $rows records"
    python3 bench/compare_processes.py "${REPETITIONS:-7}" 2.0 \
        "quarnel report" "'$PWD/$build/bin/quarnel' report --home '$bench_dir/home' --locale it-IT --template '$template' --out '$bench_dir/ordini.doc' --connection 'Data Source=$ordini_db' --sql '$sql'" \
        "sqlite3 -csv" "sqlite3 -csv '$ordini_db' '$sql' >'$bench_dir/ordini.csv'"
done
for records in 100000 1000000; do
    peak=$("$build/bench/report/report_memory_bench" "$template" "$bench_dir/generated.doc" "$records")
    echo "engine over $records generated forward-only records: peak $((peak / 1024)) MiB"
done
