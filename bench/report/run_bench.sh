#!/usr/bin/env bash
# Builds and runs the report engine benchmark, then prints the two ratios:
# report fill / sqlite3 -csv (goal <= 2) and large-template scan / file copy (goal <= 4).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/bench-report}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_report
json=$(mktemp)
"$build/bench/report/bench_report" --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
fill, csv = runs["BM_ReportFiveFieldScan"], runs["BM_Sqlite3Csv"]
scan, copy = runs["BM_ReportScanLargeTemplate"], runs["BM_CopyLargeTemplate"]
print(f"report fill {fill:.0f} ms, sqlite3 -csv {csv:.0f} ms: ratio {fill / csv:.2f} (goal <= 2)")
print(f"50 MB template {scan:.0f} ms, file copy {copy:.0f} ms: ratio {scan / copy:.2f} (goal <= 4)")
PY
rm -f "$json"
