#!/usr/bin/env bash
# Fails when a C++ source is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
  '*.cpp' '*.hpp' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
if ((${#sources[@]})); then
  clang-format --dry-run --Werror "${sources[@]}"
fi
echo "Format check passed (${#sources[@]} files)."
