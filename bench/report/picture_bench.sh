#!/usr/bin/env bash
# Builds and runs the picture benchmark: a scan writing one 200 x 200 JPEG per
# record over 1,000 records, against decoding that JPEG 1,000 times with
# libjpeg, interleaved in the same run; prints the time per picture of each,
# the ratio (goal <= 3) and the machine's load.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/bench-report}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_picture
json=$(mktemp)
"$build/bench/report/bench_picture" --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true >"$json"
python3 - "$json" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"].split("/")[0], []).append((b["real_time"], b["cpu_time"]))
for i, clock in enumerate(("wall", "cpu")):
    scan = statistics.median(t[i] for t in runs["BM_PictureScan"])
    decode = statistics.median(t[i] for t in runs["BM_LibjpegDecode"])
    print(f"per picture ({clock}): report scan {scan:.0f} us, libjpeg decode {decode:.0f} us: "
          f"ratio {scan / decode:.2f} (goal <= 3)")
PY
uptime
rm -f "$json"
