#!/usr/bin/env bash
# Runs every benchmark of the budgets and writes bench/RESULTS.md.
#   bash bench/run.sh            (TVX_SOAK_CYCLES=100 by default: about 25 minutes;
#                                 TVX_SOAK_JACK_CYCLES=100 more for the mixed cable)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build build-bench -j"$(nproc)"
out=build-bench/results
mkdir -p "$out"
fixtures=$(sed -n 's/^TVX_FIXTURES_DIR:[A-Z]*=//p' build-bench/CMakeCache.txt)

echo "== in-process benchmarks"
build-bench/bench/tvx_bench --benchmark_out="$out/bench.json" --benchmark_out_format=json
echo "== the binary in a terminal"
/usr/bin/python3 bench/measure.py build-bench/torvanellix "$out/measure.json"
echo "== the commands on a thousand bank files"
/usr/bin/python3 bench/commands.py build-bench/torvanellix "$fixtures" "$out/commands.json"
echo "== the browser on a thousand bank files"
/usr/bin/python3 bench/browser.py build-bench/torvanellix "$fixtures" "$out/browser.json"
echo "== soak of the binary over JACK"
rm -f "$out/soak.json"
TVX_SOAK_CYCLES=${TVX_SOAK_CYCLES:-100} TVX_SOAK_JSON="$out/soak.json" \
  /usr/bin/python3 tests/e2e/test_soak.py build-bench/torvanellix "$fixtures" || true
echo "== soak over JACK with a mixed cable"
rm -f "$out/soak_jack.json"
/usr/bin/python3 bench/soak_jack.py build-bench/torvanellix "$fixtures" "${TVX_SOAK_JACK_CYCLES:-100}" \
  "$out/soak_jack.json" || true
/usr/bin/python3 bench/report.py "$out/bench.json" "$out/measure.json" "$out/soak.json" \
  "$out/commands.json" "$out/soak_jack.json" "$out/browser.json" >bench/RESULTS.md
cat bench/RESULTS.md
