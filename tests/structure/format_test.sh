#!/usr/bin/env bash
# Every C and C++ source the repository tracks is as clang-format writes it.
set -uo pipefail
root=$1
command -v clang-format >/dev/null || { echo "clang-format is not installed: skipped"; exit 77; }
cd "$root" || exit 1
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
