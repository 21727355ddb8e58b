#!/usr/bin/env bash
# Builds and runs the report engine benchmark, then prints the three ratios:
# report fill / sqlite3 -csv (goal <= 2), large-template scan / file copy (goal <= 4) and
# a real Word document filled with a few tags / file copy (engine time in ms),
# in wall time and in processor time (the steadier figure on a loaded machine).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/bench-report}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_report
json=$(mktemp)
# Ours and the peers run interleaved, several times; the medians are compared.
"$build/bench/report/bench_report" --benchmark_repetitions="${REPETITIONS:-3}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = [b for b in runs if b.get("aggregate_name") == "median"]
marks = {b["run_name"].split("/")[0]: b for b in (medians or runs)}
wall = lambda n: marks[n]["real_time"]
cpu = lambda n: marks[n].get("child_cpu_ms", marks[n]["cpu_time"])
def show(ours, peer, label, goal):
    print(f"{label}: {wall(ours):.0f} ms vs {wall(peer):.0f} ms wall, ratio {wall(ours) / wall(peer):.2f}; "
          f"{cpu(ours):.0f} ms vs {cpu(peer):.0f} ms CPU, ratio {cpu(ours) / cpu(peer):.2f} (goal <= {goal})")
show("BM_ReportFiveFieldScan", "BM_Sqlite3Csv", "report fill / sqlite3 -csv", 2)
show("BM_ReportScanLargeTemplate", "BM_CopyLargeTemplate", "50 MB template / file copy", 4)
show("BM_FillRealWordDocument", "BM_CopyRealWordDocument", "Word 97 document, 3 tags and a scan / file copy", "-")
PY
rm -f "$json"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
