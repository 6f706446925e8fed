#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: unit, end-to-end (pty and
# JACK), the sanitized suite and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -DTVX_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Unit tests under address and undefined-behaviour sanitizers; the end-to-end
# tests too, with the sanitized binary in the pty.
echo "== sanitizers"
cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j"$jobs"
TVX_E2E_QUICK=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L 'unit|e2e'

# Each fuzz target for a bounded time on a temporary copy of its seed corpus.
echo "== fuzz"
bash fuzz/run.sh "${TVX_FUZZ_SECONDS:-20}"
