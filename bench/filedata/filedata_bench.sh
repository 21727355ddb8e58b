#!/usr/bin/env bash
# Runs the file data benchmark and prints our time as a ratio of the sqlite3
# shell's in the same run (goal: <= 1.5x): the two sides interleaved, the
# median of the repetitions, in wall time and in CPU time (the fairer figure
# on a loaded machine), with the load average next to them.
# Usage: bench/filedata/filedata_bench.sh BUILD-DIR
set -euo pipefail
build=${1:-build/main}
uptime
json=$(mktemp /tmp/quarnel-filedata-bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$build/bench/filedata/filedata_bench" --benchmark_repetitions=${REPETITIONS:-3} \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
ours, peer = medians["BM_OpenTextAndExportCsv"], medians["BM_Sqlite3ShellImportExport"]
for label, key in (("wall", "real_time"), ("cpu ", "cpu_ms")):
    print(f"open text + export CSV, {label}: {ours[key]:7.0f} ms = {ours[key] / peer[key]:4.2f}x "
          f"sqlite3 .import + export ({peer[key]:.0f} ms), goal <= 1.5x")
PY
uptime
