#!/usr/bin/env bash
# Builds and runs the SQLite load benchmark on a generated 1,000,000-row
# table (integer key, two short texts, a real, a date text).
# Usage: bench/data/run.sh [BUILD_DIR]   (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench}
rows=${QUARNEL_BENCH_ROWS:-1000000}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/.ccache}

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_GUI=OFF >/dev/null
fi
cmake --build "$build" -j2 --target data_sqlite_load_bench

db="$build/bench-data-$rows.db"
if [ ! -f "$db" ]; then
    echo "generating $db ($rows rows)" >&2
    rm -f "$db.tmp"
    sqlite3 "$db.tmp" <<SQL
CREATE TABLE T (id INTEGER PRIMARY KEY, nome VARCHAR(30), citta VARCHAR(30), importo REAL, data DATE);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < $rows)
INSERT INTO T SELECT x, 'Cliente ' || x, 'Città ' || (x % 500), round((x * 37 % 100000) / 7.0, 2),
    date('2015-01-01', '+' || (x % 3650) || ' days') FROM n;
SQL
    mv "$db.tmp" "$db"
fi
QUARNEL_BENCH_DB="$db" "$build/bench/data/data_sqlite_load_bench"
