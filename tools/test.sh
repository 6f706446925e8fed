#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: unit, end-to-end (pty and
# JACK), clang-tidy, the sanitized suite, ThreadSanitizer on the MIDI threads
# and the fuzz targets, after the format check. TVX_JOBS caps the parallel
# jobs (the machine's cores by default).
#
# Each stage runs under a time bound of its own, so that a hang fails within
# it and the run says which stage; inside the stages CTest bounds each test.
# At the end the run says how many JACK transfers were made again after the
# server missed periods: more than one fails it.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."
jobs=${TVX_JOBS:-$(nproc)}
export TVX_JOBS=$jobs

stage_body() {
  case $1 in
    deps)
      bash tools/deps.sh test ;;
    format)
      bash tools/format-check.sh ;;
    build)
      cmake -S . -B build -DTVX_WERROR=ON >/dev/null
      cmake --build build -j"$jobs" ;;
    test)
      ctest --test-dir build --output-on-failure -j"$jobs" ;;
    clang-tidy)
      bash tools/tidy.sh build ;;
    sanitizers)
      # Unit tests under address and undefined-behaviour sanitizers; the
      # end-to-end tests too, with the sanitized binary in the pty.
      cmake --preset sanitize >/dev/null
      cmake --build build-sanitize -j"$jobs"
      TVX_E2E_QUICK=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L 'unit|e2e' ;;
    thread-sanitizer)
      # The tests of RtMidi's callback thread and the ring it shares with the
      # program's thread, under ThreadSanitizer: only what they run is built.
      # A synchronous JACK server waits for the slowed clients instead of
      # dropping their periods. Any report, from any process, fails the stage.
      cmake --preset tsan >/dev/null
      cmake --build build-tsan -j"$jobs" --target torvanellix test_jack
      local reports status=0
      reports=$(mktemp -d /tmp/tvx-tsan.XXXXXX)
      TVX_E2E_QUICK=1 TVX_JACK_SYNC=1 \
        TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp log_path=$reports/report second_deadlock_stack=1" \
        ctest --test-dir build-tsan --output-on-failure -L threads || status=1
      if compgen -G "$reports/report.*" >/dev/null; then
        cat "$reports"/report.*
        echo "ThreadSanitizer reported the above" >&2
        status=1
      fi
      rm -rf "$reports"
      return $status ;;
    fuzz)
      # Each fuzz target for a bounded time on a temporary copy of its seed corpus.
      bash fuzz/run.sh "$fuzz_seconds" ;;
  esac
}

fuzz_seconds=${TVX_FUZZ_SECONDS:-20}
if [ "${1:-}" = --stage ]; then
  stage_body "$2"
  exit
fi

# The bound of each stage, in seconds: several times what it takes on two
# cores (a fresh build about 10 minutes, the tests about 6), far below CI's
# limit. The fuzz targets run their seconds each, seven of them, after a build.
stages=(deps format build test clang-tidy sanitizers thread-sanitizer fuzz)
declare -A bound=(
  [deps]=900 [format]=120 [build]=2400 [test]=1500 [clang-tidy]=1800
  [sanitizers]=3600 [thread-sanitizer]=2400 [fuzz]=$((1500 + 10 * fuzz_seconds))
)

# Transfers made again, written by the end-to-end scripts of every stage.
TVX_RETRY_LOG=$(mktemp /tmp/tvx-retries.XXXXXX)
export TVX_RETRY_LOG
retries() {
  local count
  count=$(wc -l <"$TVX_RETRY_LOG")
  echo "== JACK transfers made again after server xruns: $count (1 allowed)"
  sed 's/^/   /' "$TVX_RETRY_LOG"
  rm -f "$TVX_RETRY_LOG"
  [ "$count" -le 1 ]
}
trap 'retries >&2 || true' EXIT

for name in "${stages[@]}"; do
  echo "== $name (bound ${bound[$name]} s)"
  start=$SECONDS
  status=0
  timeout --kill-after=30 "${bound[$name]}" bash "$self" --stage "$name" || status=$?
  if [ $status = 124 ] || [ $status = 137 ]; then
    echo "FAILED: the stage $name passed its bound of ${bound[$name]} s" >&2
    exit 1
  elif [ $status != 0 ]; then
    echo "FAILED: the stage $name (exit $status)" >&2
    exit 1
  fi
  echo "   ($name: $((SECONDS - start)) s)"
done
trap - EXIT
retries || { echo "FAILED: more than one transfer made again" >&2; exit 1; }
echo "== all passed in $SECONDS s"
