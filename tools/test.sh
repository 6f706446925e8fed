#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: unit, end-to-end (pty and
# JACK), the sanitized suite and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -DTVX_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
