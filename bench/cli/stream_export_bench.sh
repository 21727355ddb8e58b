#!/usr/bin/env bash
# Whole-process benchmark of a streamed export: the `ordini` table of
# 1,000,000 rows from SQLite to CSV with `quarnel export`, against the sqlite3
# shell's `-csv` output of the same rows, interleaved in the same run; prints
# medians, the ratio (goal <= 0.8x) and each process's peak memory (goal
# <= 40 MiB). With LARGE=1 it also exports 10,000,000 generated rows once, to
# show that the peak does not grow with the rows.
# Usage: bench/cli/stream_export_bench.sh [BUILD-DIR]   (REPETITIONS=N, default 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/main}
cmake --build "$build" -j2 --target quarnel >/dev/null
. bench/ordini.sh
python3 bench/compare_processes.py "${REPETITIONS:-5}" 0.8 \
    "quarnel export .csv" "'$PWD/$build/bin/quarnel' export --home '$bench_dir/home' --format csv --out '$bench_dir/ours.csv' --connection 'Data Source=$ordini_db' --sql 'select * from ordini'" \
    "sqlite3 -csv" "sqlite3 -csv '$ordini_db' 'select * from ordini' >'$bench_dir/peer.csv'"
# The same to standard output: the file above is synced to disk before it
# takes the target's name, which the shell's redirection never waits for.
python3 bench/compare_processes.py "${REPETITIONS:-5}" 0.8 \
    "quarnel export --out -" "'$PWD/$build/bin/quarnel' export --home '$bench_dir/home' --format csv --out - --connection 'Data Source=$ordini_db' --sql 'select * from ordini' >'$bench_dir/ours.csv'" \
    "sqlite3 -csv" "sqlite3 -csv '$ordini_db' 'select * from ordini' >'$bench_dir/peer.csv'"
if [ "${LARGE:-0}" = 1 ]; then
    generated="WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 10000000)
        SELECT x, 'Cliente ' || (x % 5000) AS cliente, x * 1.37 AS importo FROM n"
    /usr/bin/env python3 - "$PWD/$build/bin/quarnel" "$bench_dir" "$generated" <<'PY'
import os, subprocess, sys, time
quarnel, work, sql = sys.argv[1:4]
start = time.perf_counter()
child = subprocess.Popen([quarnel, "export", "--home", os.path.join(work, "home"), "--format", "csv",
                          "--out", "-", "--connection", "Data Source=" + os.path.join(work, "ordini.db"), "--sql", sql],
                         stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
if status != 0:
    sys.exit(f"export failed ({status})")
print(f"10,000,000 generated rows to CSV: {time.perf_counter() - start:.1f} s wall, "
      f"peak {usage.ru_maxrss / 1024:.1f} MiB")
PY
fi
