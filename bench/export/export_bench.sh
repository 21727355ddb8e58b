#!/usr/bin/env bash
# Runs the export benchmark and prints our times as ratios of the sqlite3
# shell's in the same run (goal: CSV <= 1.0x, HTML <= 1.2x).
# Usage: bench/export/export_bench.sh BUILD-DIR
set -euo pipefail
build=${1:-build/main}
json=$(mktemp /tmp/quarnel-export-bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$build/bench/export/export_bench" --benchmark_repetitions=${REPETITIONS:-3} \
    --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
benchmarks = json.load(open(sys.argv[1]))["benchmarks"]
medians = [b for b in benchmarks if b.get("aggregate_name") == "median"]
runs = {b["run_name"].split("/")[0]: b["real_time"] for b in (medians or benchmarks)}
def ratio(ours, peer, goal):
    r = runs[ours] / runs[peer]
    print(f"{ours:22s} {runs[ours]:9.0f} ms = {r:4.2f}x {peer} ({runs[peer]:.0f} ms), goal <= {goal}x")
ratio("BM_ExportCsv", "BM_Sqlite3ShellCsv", 1.0)
ratio("BM_ExportCsvLoaded", "BM_Sqlite3ShellCsv", 1.0)
ratio("BM_ExportHtml", "BM_Sqlite3ShellHtml", 1.2)
ratio("BM_ExportHtmlLoaded", "BM_Sqlite3ShellHtml", 1.2)
print(f"{'BM_ExportXlsx':22s} {runs['BM_ExportXlsx']:9.0f} ms for 100,000 rows")
PY
