#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarnel on the demo catalogue;
# with no display it runs the demo job instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/.ccache}
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/main -j "$(nproc)"
exec ./samples/demo.sh build/main
