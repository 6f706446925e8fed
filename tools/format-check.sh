#!/usr/bin/env bash
# Fails when a C++ file of src, tests, fuzz or bench is not as clang-format
# (with the project's .clang-format) would write it; names each place.
#   bash tools/format-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format
find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 "$format" --dry-run -Werror
