# Sourced by benchmark scripts: makes (once) the 1,000,000-row `ordini` table
# the report and .xlsx benchmarks read, and sets $ordini_db to its file.
bench_dir=${QUARNEL_BENCH_DIR:-/tmp/quarnel-bench}
mkdir -p "$bench_dir"
ordini_db=$bench_dir/ordini.db
if [ ! -s "$ordini_db" ]; then
    sqlite3 "$ordini_db.part" "
        CREATE TABLE ordini(id integer primary key, cliente text, citta text, importo real,
                            data date, pagato boolean);
        WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000)
        INSERT INTO ordini SELECT x, 'Cliente ' || (x % 5000), 'Città ' || (x % 97),
            round((x % 10000) * 1.37, 2), date('2024-01-01', '+' || (x % 365) || ' days'), x % 2
        FROM n;"
    mv "$ordini_db.part" "$ordini_db"
fi
