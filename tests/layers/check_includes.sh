#!/usr/bin/env bash
# The source folders build on each other in layers: platform at the bottom, records on it,
# the subsystems (lists, settings, handover, costs, info, database) on records, app on top. A file may
# include its own folder and the layers below it, never a folder that builds on it.
#   check_includes.sh <src folder>
set -uo pipefail
src=$1
declare -A level=([platform]=0 [records]=1 [lists]=2 [settings]=2 [handover]=2 [costs]=2 [info]=2 [database]=2 [app]=3)
failures=0
for folder in "${!level[@]}"; do
    [ -d "$src/$folder" ] || { echo "FAIL: no folder $src/$folder"; failures=$((failures + 1)); continue; }
    while IFS= read -r line; do
        file=${line%%:*}
        included=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
        [ "$included" = "$folder" ] && continue
        if [ -z "${level[$included]+set}" ]; then
            echo "FAIL: $file includes the unknown folder $included"
            failures=$((failures + 1))
        elif [ "${level[$included]}" -ge "${level[$folder]}" ]; then
            echo "FAIL: $file ($folder) includes $included, which is not below it"
            failures=$((failures + 1))
        fi
    done < <(grep -rnE '#include "[a-z]+/' "$src/$folder" --include='*.h' --include='*.cpp' --include='*.in')
done
# Every folder under src is in the table.
for dir in "$src"/*/; do
    name=$(basename "$dir")
    [ -n "${level[$name]+set}" ] || { echo "FAIL: $name is in no layer"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "includes point downward" || exit 1
