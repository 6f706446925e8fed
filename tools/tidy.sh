#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy over every source file of src/,
# in parallel, from a build tree's compile commands; any finding fails.
#   bash tools/tidy.sh [BUILD_DIR]    (default: build, configured already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure that build first" >&2
  exit 2
fi
tidy=clang-tidy
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
find src -name '*.cpp' -print0 | sort -z |
  xargs -0 -n 4 -P "${TVX_JOBS:-$(nproc)}" "$tidy" -p "$build" --quiet >"$out" 2>&1 || status=1
# The findings only, without clang's count of the warnings it left out.
grep -vE '^[0-9]+ warnings? generated\.$' "$out" || true
exit $status
