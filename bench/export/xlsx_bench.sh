#!/usr/bin/env bash
# 100,000 rows of the `ordini` table to .xlsx: the whole `quarnel export`
# process against a small C program writing the same rows with libxlsxwriter
# directly in its constant-memory mode, interleaved in the same run; prints
# medians, the ratio (goal <= 1.15x) and peak memory.
# Usage: bench/export/xlsx_bench.sh [BUILD-DIR]   (REPETITIONS=N, default 7)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/main}
cmake --build "$build" -j2 --target quarnel xlsx_peer >/dev/null
. bench/ordini.sh
sql="select * from ordini where id <= ${ROWS:-100000}"
python3 bench/compare_processes.py "${REPETITIONS:-7}" 1.15 \
    "quarnel export .xlsx" "'$PWD/$build/bin/quarnel' export --home '$bench_dir/home' --format xlsx --out '$bench_dir/ours.xlsx' --connection 'Data Source=$ordini_db' --sql '$sql'" \
    "libxlsxwriter directly" "'$PWD/$build/bench/export/xlsx_peer' '$ordini_db' '$sql' '$bench_dir/peer.xlsx'"
