#!/usr/bin/env bash
# Whole-process benchmark of streamed exports from database servers: the
# `ordini` rows (1,000,000) from the PostgreSQL and MariaDB test servers to
# CSV on standard output with `quarnel export`, against each server's own
# command-line client writing the same rows (`psql --csv`, `mariadb --batch
# --quick`), interleaved in the same run. Prints medians, ratios and each
# process's peak memory. The servers are throw-away ones on loopback, started
# and stopped here with the test scripts.
# Usage: bench/cli/server_export_bench.sh [BUILD-DIR]   (REPETITIONS=N, default 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/main}
cmake --build "$build" -j2 --target quarnel >/dev/null
work=$(mktemp -d /tmp/quarnel-server-bench.XXXXXX)
# Folders of their own: the servers' users cannot enter ours.
pgdir=$(mktemp -d /tmp/quarnel-pg.XXXXXX)
mydir=$(mktemp -d /tmp/quarnel-my.XXXXXX)
trap './scripts/pg-test-server.sh stop "$pgdir"; ./scripts/mariadb-test-server.sh stop "$mydir"; rm -rf "$work"' EXIT
pg=$(./scripts/pg-test-server.sh start "$pgdir")
my=$(./scripts/mariadb-test-server.sh start "$mydir")
quarnel="'$PWD/$build/bin/quarnel' export --home '$work/home' --format csv --out -"
# A value of the connection string, by its key.
value() { tr ';' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

if [ -n "$pg" ]; then
    export PGPASSWORD=$(value "$pg" Password)
    psql=(psql -q -h "$(value "$pg" 'Data Source')" -p "$(value "$pg" Port)" -U "$(value "$pg" 'User ID')" -d "$(value "$pg" 'Initial Catalog')")
    "${psql[@]}" -c "CREATE TABLE ordini AS SELECT x AS id, 'Cliente ' || (x % 5000) AS cliente,
        'Città ' || (x % 97) AS citta, round(((x % 10000) * 1.37)::numeric, 2) AS importo,
        date '2024-01-01' + (x % 365) AS data, x % 2 = 1 AS pagato
        FROM generate_series(1, 1000000) AS x"
    echo "PostgreSQL, 1,000,000 rows to CSV:"
    python3 bench/compare_processes.py "${REPETITIONS:-5}" 1.0 \
        "quarnel export" "$quarnel --connection '$pg' --sql 'select * from ordini' >'$work/ours.csv'" \
        "psql --csv" "$(printf '%q ' "${psql[@]}") --csv -c 'select * from ordini' >'$work/peer.csv'"
else
    echo "No PostgreSQL server could be started: its part is skipped." >&2
fi

if [ -n "$my" ]; then
    export MYSQL_PWD=$(value "$my" Password)
    mariadb=(mariadb --no-defaults -h "$(value "$my" Server)" -P "$(value "$my" Port)" -u "$(value "$my" 'User ID')" "$(value "$my" Database)")
    "${mariadb[@]}" -e "CREATE TABLE ordini ENGINE=InnoDB AS SELECT seq AS id,
        CONCAT('Cliente ', seq % 5000) AS cliente, CONCAT('Città ', seq % 97) AS citta,
        ROUND((seq % 10000) * 1.37, 2) AS importo,
        DATE_ADD('2024-01-01', INTERVAL seq % 365 DAY) AS data, seq % 2 AS pagato
        FROM seq_1_to_1000000"
    echo "MariaDB, 1,000,000 rows to CSV (the client: tab-separated):"
    python3 bench/compare_processes.py "${REPETITIONS:-5}" 1.0 \
        "quarnel export" "$quarnel --connection '$my' --sql 'select * from ordini' >'$work/ours.csv'" \
        "mariadb --batch --quick" "$(printf '%q ' "${mariadb[@]}") --batch --quick -e 'select * from ordini' >'$work/peer.tsv'"
else
    echo "No MariaDB server could be started: its part is skipped." >&2
fi
