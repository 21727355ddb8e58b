#!/usr/bin/env bash
# Runs the file data benchmark and prints our times (text and dBase) as a
# ratio of the sqlite3 shell's in the same run (goal: <= 1.5x): the two sides interleaved, the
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
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = {b["run_name"].split("/")[0]: b for b in runs if b.get("aggregate_name") == "median"}
if not medians:  # a single repetition gives no aggregates
    medians = {b["run_name"].split("/")[0]: b for b in runs}
peer = medians["BM_Sqlite3ShellImportExport"]
for kind, name in (("text", "BM_OpenTextAndExportCsv"), ("dBase", "BM_OpenDBaseAndExportCsv")):
    ours = medians[name]
    for label, key in (("wall", "real_time"), ("cpu ", "cpu_ms")):
        print(f"open {kind} + export CSV, {label}: {ours[key]:7.0f} ms = {ours[key] / peer[key]:4.2f}x "
              f"sqlite3 .import + export ({peer[key]:.0f} ms), goal <= 1.5x")
    print(f"open {kind}: loading took {ours['load_mb']:.0f} MB for a {ours['file_mb']:.0f} MB file "
          f"({ours['load_mb'] / ours['file_mb']:.2f}x); peak of the whole run "
          f"{ours['peak_rss_mb']:.0f} MB ({ours['peak_rss_mb'] / ours['file_mb']:.2f}x, goal <= 2x)")
PY
uptime
