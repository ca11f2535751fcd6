#!/usr/bin/env bash
# The sources are split by library, and within each library by subsystem:
#   src/core/<area>   links Qt Core only            may include core
#   src/database      the shared register (libpq)   may include core, database
#   src/gui/<area>    the windows                   may include core, database, gui
#   src/program       the executable                may include anything
# The subsystems build on each other in layers: platform at the bottom, files (text files read and
# written safely) on it, records on files, the
# subsystems (lists, settings, handover, costs, info, database) on records, app on top. A file may
# include its own subsystem (in its own library or one below) and the layers below it, never a
# subsystem or a library that builds on it.
#   check_includes.sh <src folder>
set -uo pipefail
src=$1
declare -A level=([platform]=0 [files]=1 [records]=2 [lists]=3 [settings]=3 [handover]=3 [costs]=3 [info]=3 [database]=3 [app]=4)
declare -A below=([core]="core" [database]="core database" [gui]="core database gui")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every folder under src is a known library, and every folder in a library a known subsystem.
for dir in "$src"/*/; do
    lib=$(basename "$dir")
    case $lib in
    core | gui)
        for sub in "$dir"*/; do
            area=$(basename "$sub")
            [ -n "${level[$area]+set}" ] || fail "$lib/$area is in no layer"
        done
        ;;
    database | program) ;;
    *) fail "src/$lib is no library" ;;
    esac
done

while IFS= read -r line; do
    file=${line%%:*}
    rel=${file#"$src"/}
    lib=${rel%%/*}
    [ "$lib" = program ] && continue
    if [ "$lib" = database ]; then area=database; else
        area=${rel#*/}
        area=${area%%/*}
    fi
    path=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    inclib=${path%%/*}
    if [ "$inclib" = database ]; then incarea=database; else
        incarea=${path#*/}
        incarea=${incarea%%/*}
    fi
    if [ -z "${below[$inclib]+set}" ] || [ -z "${level[$incarea]+set}" ]; then
        fail "$file includes $path, which is in no known library or subsystem"
        continue
    fi
    case " ${below[$lib]} " in
    *" $inclib "*) ;;
    *)
        fail "$file ($lib) includes $path from $inclib, a library that builds on it"
        continue
        ;;
    esac
    [ "$incarea" = "$area" ] && continue
    [ "${level[$incarea]}" -lt "${level[$area]}" ] || fail "$file ($area) includes $path ($incarea), which is not below it"
done < <(grep -rnE '#include "[a-z]+/' "$src" --include='*.h' --include='*.cpp' --include='*.in')
[ "$failures" -eq 0 ] && echo "includes point downward" || exit 1
