#!/usr/bin/env bash
# Every C++ source keeps the project's .clang-format: `make format` fixes what this finds.
#   check_format.sh <project folder>
set -uo pipefail
cd "$1" || exit 1
mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
if [ -n "$out" ]; then
    grep -E '^[^ ].*: (error|warning):' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/FAIL: not formatted: /'
    echo "Run: make format"
    exit 1
fi
echo "${#files[@]} sources formatted"
