#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: unit, end-to-end (pty and
# JACK), clang-tidy, the sanitized suite, ThreadSanitizer on the MIDI threads
# and the fuzz targets, after the format check. TVX_JOBS caps the parallel
# jobs (the machine's cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=${TVX_JOBS:-$(nproc)}
export TVX_JOBS=$jobs

# Each stage says how long it took.
stage_name=""
stage() {
  [ -z "$stage_name" ] || echo "   ($stage_name: $((SECONDS - stage_start)) s)"
  stage_name=$1
  stage_start=$SECONDS
  [ -z "$stage_name" ] || echo "== $stage_name"
}

stage "format"
bash tools/format-check.sh

stage "build and test"
cmake -S . -B build -DTVX_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

stage "clang-tidy"
bash tools/tidy.sh build

# Unit tests under address and undefined-behaviour sanitizers; the end-to-end
# tests too, with the sanitized binary in the pty.
stage "sanitizers"
cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j"$jobs"
TVX_E2E_QUICK=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L 'unit|e2e'

# The tests of RtMidi's callback thread and the ring it shares with the
# program's thread, under ThreadSanitizer: only what they run is built. A
# synchronous JACK server waits for the slowed clients instead of dropping
# their periods. Any report, from any process, fails the stage.
stage "thread sanitizer"
cmake --preset tsan >/dev/null
cmake --build build-tsan -j"$jobs" --target torvanellix test_jack
reports=$(mktemp -d /tmp/tvx-tsan.XXXXXX)
status=0
TVX_E2E_QUICK=1 TVX_JACK_SYNC=1 \
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp log_path=$reports/report second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -L threads || status=1
if compgen -G "$reports/report.*" >/dev/null; then
  cat "$reports"/report.*
  echo "ThreadSanitizer reported the above" >&2
  status=1
fi
rm -rf "$reports"
[ $status = 0 ]

# Each fuzz target for a bounded time on a temporary copy of its seed corpus.
stage "fuzz"
bash fuzz/run.sh "${TVX_FUZZ_SECONDS:-20}"
stage ""
echo "== all passed in $SECONDS s"
