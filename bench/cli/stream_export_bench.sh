#!/usr/bin/env bash
# Whole-process benchmark of a streamed export: the `ordini` table of
# 1,000,000 rows from SQLite to CSV with `quarnel export`, against the sqlite3
# shell's `-csv` output of the same rows, run interleaved in the same run.
# Prints medians of wall and processor time, the ratio (goal <= 0.8x) and the
# peak memory of each process (goal <= 40 MiB). With LARGE=1 it also exports
# 10,000,000 generated rows once, to show that the peak does not grow.
# Usage: bench/cli/stream_export_bench.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/main}
[ -x "$build/bin/quarnel" ] || { echo "no $build/bin/quarnel: build the quarnel target first" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (Debian package sqlite3)" >&2; exit 2; }
work=$(mktemp -d /tmp/quarnel-stream-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
sqlite3 "$work/ordini.db" <<'SQL'
CREATE TABLE ordini(id integer primary key, cliente text, citta text, importo real, data date,
                    pagato boolean);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 1000000)
INSERT INTO ordini SELECT x, 'Cliente ' || (x % 5000), 'Città ' || (x % 97),
    round((x % 10000) * 1.37, 2), date('2024-01-01', '+' || (x % 365) || ' days'), x % 2 FROM n;
SQL
python3 - "$build/bin/quarnel" "$work" "${REPETITIONS:-5}" "${LARGE:-0}" <<'PY'
import os, statistics, subprocess, sys
quarnel, work, repetitions, large = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1"
db = os.path.join(work, "ordini.db")

def run(args, out):
    """Wall seconds, processor seconds and peak KiB of one whole process."""
    start = os.times().elapsed
    with open(out, "wb") as sink:
        child = subprocess.Popen(args, stdout=sink)
        _, status, usage = os.wait4(child.pid, 0)
    wall = os.times().elapsed - start
    if status != 0:
        sys.exit(f"{args[0]} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss

ours = ["quarnel", [quarnel, "export", "--format", "csv", "--out", os.path.join(work, "q.csv"),
                    "--connection", "Data Source=" + db, "--sql", "select * from ordini"]]
peer = ["sqlite3 -csv", ["sqlite3", "-csv", db, "select * from ordini"]]
runs = {ours[0]: [], peer[0]: []}
for i in range(repetitions):
    for name, args in ([ours, peer] if i % 2 == 0 else [peer, ours]):
        runs[name].append(run(args, os.path.join(work, "stdout")))

def median(name, index):
    return statistics.median(r[index] for r in runs[name])

for name in runs:
    print(f"{name:13s} {median(name, 0):6.3f} s wall  {median(name, 1):6.3f} s CPU  "
          f"peak {max(r[2] for r in runs[name]) / 1024:5.1f} MiB  ({repetitions} runs, medians)")
print(f"ratio quarnel / sqlite3: {median(ours[0], 0) / median(peer[0], 0):.2f}x wall, "
      f"{median(ours[0], 1) / median(peer[0], 1):.2f}x CPU (goal <= 0.8x); "
      f"quarnel peak {max(r[2] for r in runs[ours[0]]) / 1024:.1f} MiB (goal <= 40 MiB)")
if large:
    wall, cpu, peak = run([quarnel, "export", "--format", "csv", "--out", "-", "--connection",
                           "Data Source=" + db, "--sql",
                           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                           "LIMIT 10000000) SELECT x, 'Cliente ' || (x % 5000) AS cliente, "
                           "x * 1.37 AS importo FROM n"], os.devnull)
    print(f"10,000,000 generated rows to CSV: {wall:.1f} s wall, peak {peak / 1024:.1f} MiB")
PY
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
