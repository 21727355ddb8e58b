#!/usr/bin/env bash
# Runs the export benchmark and prints our times as ratios of the sqlite3
# shell's in the same run (goal: CSV <= 1.0x, HTML <= 1.2x), in wall time and in
# processor time (the steadier figure on a loaded machine).
# Usage: bench/export/export_bench.sh BUILD-DIR
set -euo pipefail
build=${1:-build/main}
json=$(mktemp /tmp/quarnel-export-bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
# Ours and the shell run interleaved, several times; the medians are compared.
"$build/bench/export/export_bench" --benchmark_repetitions=${REPETITIONS:-3} \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
benchmarks = json.load(open(sys.argv[1]))["benchmarks"]
medians = [b for b in benchmarks if b.get("aggregate_name") == "median"]
marks = {b["run_name"].split("/")[0]: b for b in (medians or benchmarks)}
wall = lambda n: marks[n]["real_time"]
cpu = lambda n: marks[n].get("child_cpu_ms", marks[n]["cpu_time"])
def ratio(ours, peer, goal):
    print(f"{ours:22s} {wall(ours):7.0f} ms wall = {wall(ours) / wall(peer):4.2f}x {peer} ({wall(peer):.0f} ms); "
          f"{cpu(ours):7.0f} ms CPU = {cpu(ours) / cpu(peer):4.2f}x ({cpu(peer):.0f} ms); goal <= {goal}x")
ratio("BM_ExportCsv", "BM_Sqlite3ShellCsv", 1.0)
ratio("BM_ExportCsvLoaded", "BM_Sqlite3ShellCsv", 1.0)
ratio("BM_ExportHtml", "BM_Sqlite3ShellHtml", 1.2)
ratio("BM_ExportHtmlLoaded", "BM_Sqlite3ShellHtml", 1.2)
print(f"{'BM_ExportXlsx':22s} {wall('BM_ExportXlsx'):7.0f} ms wall, {cpu('BM_ExportXlsx'):.0f} ms CPU for 100,000 rows")
PY
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
