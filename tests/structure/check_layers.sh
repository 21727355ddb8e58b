#!/usr/bin/env bash
# Checks which layers a source file may include, over a source tree:
#   core, report, export, builder/model: no Qt at all;
#   core includes only core; report and export include core (export never report);
#   builder/model includes only core and itself;
#   cli: no Qt Widgets and no app/ headers, but for its one start hook.
# Usage: check_layers.sh SRC-DIR QT-WIDGETS-INCLUDE-DIR. Prints each broken
# rule as FILE:LINE: text, and exits 1 when there is one.
set -uo pipefail
src=$1
widgets_dir=$2
broken=0

fail() {
    echo "$1: $2"
    broken=1
}

# Lines "file:line:header" of every #include in a folder's sources.
includes() {
    grep -rnoE '^\s*#\s*include\s*[<"][^>"]+[>"]' --include='*.h' --include='*.cpp' --include='*.c' "$src/$1" 2>/dev/null |
        sed -E 's/#\s*include\s*[<"]([^>"]+)[>"]/\1/; s/:\s+/:/'
}

is_qt() {
    case "$1" in Q* | Qt*/* | qt*/*) return 0 ;; esac
    return 1
}

widgets=$(ls "$widgets_dir" 2>/dev/null)
is_widgets() {
    local name=${1#QtWidgets/}
    [[ $1 == QtWidgets/* ]] && return 0
    grep -qxF "$name" <<<"$widgets"
}

allowed_only() {  # folder, then the prefixes its project includes may start with
    local folder=$1
    shift
    while IFS=: read -r file line header; do
        [ -z "$file" ] && continue
        [[ $file == */ui/* ]] && continue  # a layer's windows stand above it
        if is_qt "$header"; then
            fail "$file:$line" "$folder does not use Qt: $header"
            continue
        fi
        [[ $header == */* ]] || continue  # a system header
        [ -e "$src/$header" ] || continue  # not one of ours (a library's own folder)
        local ok=0
        for prefix in "$@"; do [[ $header == "$prefix"* ]] && ok=1; done
        [ $ok -eq 1 ] || fail "$file:$line" "$folder may not include $header"
    done < <(includes "$folder")
}

allowed_only core core/
allowed_only report core/ report/
allowed_only export core/ export/
allowed_only builder/model core/ builder/model/

while IFS=: read -r file line header; do
    [ -z "$file" ] && continue
    [[ $file == */cli/desktop_main.cpp ]] && continue
    if is_widgets "$header"; then fail "$file:$line" "cli does not use Qt Widgets: $header"; fi
    if [[ $header == app/* ]]; then fail "$file:$line" "cli may not include $header"; fi
done < <(includes cli)

exit $broken
