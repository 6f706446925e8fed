#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the editor on the built-in virtual D-50.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target torvanellix
exec ./build/torvanellix "$@"
