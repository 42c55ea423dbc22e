#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format; --check only reports
# the files that differ from it and fails if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run -Werror)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find bench engine3d game lib platform tests tools -name '*.cpp' -o -name '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0
printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --style=file "${mode[@]}"
