#!/usr/bin/env bash
# Runs the file data benchmark and prints our time as a ratio of the sqlite3
# shell's in the same run (goal: <= 1.5x).
# Usage: bench/filedata/filedata_bench.sh BUILD-DIR
set -euo pipefail
build=${1:-build/main}
json=$(mktemp /tmp/quarnel-filedata-bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$build/bench/filedata/filedata_bench" --benchmark_repetitions=${REPETITIONS:-3} \
    --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
ours, peer = runs["BM_OpenTextAndExportCsv"], runs["BM_Sqlite3ShellImportExport"]
print(f"open text + export CSV {ours:9.0f} ms = {ours / peer:4.2f}x sqlite3 .import + export ({peer:.0f} ms), goal <= 1.5x")
PY
