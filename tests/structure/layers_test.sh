#!/usr/bin/env bash
# The layer rules hold over the real sources, and the checker catches each
# kind of wrong include in a small tree made for it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1
widgets=$2
status=0

if ! "$here/check_layers.sh" "$src" "$widgets"; then
    echo "the sources break the layer rules (above)"
    status=1
fi

wrong=$(mktemp -d)
trap 'rm -rf "$wrong"' EXIT
mkdir -p "$wrong"/{core,report,export/ui,builder/model,cli,app}
touch "$wrong"/report/r.h "$wrong"/app/window.h "$wrong"/export/e.h
printf '#include "report/r.h"\n' >"$wrong/core/a.h"
printf '#include "report/r.h"\n' >"$wrong/export/b.cpp"
printf '#include <QWidget>\n' >"$wrong/export/ui/window_is_fine.cpp"
printf '#include <QString>\n' >"$wrong/builder/model/c.cpp"
printf '#include "export/e.h"\n' >"$wrong/report/d.cpp"
printf '#include <QWidget>\n#include "app/window.h"\n' >"$wrong/cli/e.cpp"
out=$("$here/check_layers.sh" "$wrong" "$widgets")
[ $? -eq 1 ] || { echo "the checker passed a tree with wrong includes"; status=1; }
for expected in "core/a.h:1" "export/b.cpp:1" "builder/model/c.cpp:1" "report/d.cpp:1" \
    "cli/e.cpp:1" "cli/e.cpp:2"; do
    grep -q "$expected" <<<"$out" || { echo "not reported: $expected"; status=1; }
done
grep -q "window_is_fine" <<<"$out" && { echo "a layer's window was refused"; status=1; }
exit $status
