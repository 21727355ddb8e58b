#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build with
# the Qt windows, a sanitizer build (ASan + UBSan) of the unit tests, and the
# fuzz targets over their seed corpora.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/.ccache}
export QT_QPA_PLATFORM=offscreen
export QUARNEL_OPEN=${QUARNEL_OPEN:-true}

pgdir=$(mktemp -d /tmp/quarnel-pg.XXXXXX)
mydir=$(mktemp -d /tmp/quarnel-my.XXXXXX)
trap './scripts/pg-test-server.sh stop "$pgdir"; ./scripts/mariadb-test-server.sh stop "$mydir"' EXIT
QUARNEL_TEST_PG=$(./scripts/pg-test-server.sh start "$pgdir")
export QUARNEL_TEST_PG
if [ -z "$QUARNEL_TEST_PG" ]; then echo "test.sh: no PostgreSQL server could be started; its tests will be skipped" >&2; fi
QUARNEL_TEST_MYSQL=$(./scripts/mariadb-test-server.sh start "$mydir")
export QUARNEL_TEST_MYSQL
if [ -z "$QUARNEL_TEST_MYSQL" ]; then echo "test.sh: no MariaDB server could be started; its tests will be skipped" >&2; fi

cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/main -j "$jobs"
ctest --test-dir build/main --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_SANITIZE=ON \
    -DQUARNEL_GUI=OFF -DQUARNEL_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE gui

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_FUZZ=ON -DQUARNEL_GUI=OFF -DQUARNEL_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzz_all
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz
echo "test.sh: all tests passed"
