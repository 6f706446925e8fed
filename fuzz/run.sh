#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time on a temporary copy
# of its seed corpus. A crash, a hang (-timeout), a leak or too much memory
# fails the run; the input that did it is kept in build-fuzz/artifacts/.
#   bash fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"${TVX_JOBS:-$(nproc)}"

work=$(mktemp -d /tmp/tvx-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"

# Whole dumps and bank files are too big to keep as seeds; they are made from
# a real bulk dump of the fixtures (the folder CMake checked when configuring),
# so the complete paths are reached.
real=$(sed -n 's/^TVX_FIXTURES_DIR:[A-Z]*=//p' build-fuzz/CMakeCache.txt)/real-syx
extra_seeds() {
  local target=$1 into=$2
  local syx
  syx=$(find "$real" -maxdepth 1 -name '*.syx' -size 36048c | sort | head -1)
  case $target in
    bank_receive)
      # As the interface hands a dump over: a marker before each message.
      /usr/bin/python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.stdout.buffer.write(d.replace(b"\xf0", b"\xff\xf0"))' "$syx" >"$into/real_dump" ;;
    bank_load)
      head -c 35328 "$syx" >"$into/whole_file"
      head -c 35200 "$syx" >"$into/bank_without_edit_buffer" ;;
    soft_mpu)
      { printf '\0'; head -c 3000 "$syx"; } >"$into/real_dump_start" ;;
    bank_layouts)
      cp "$syx" "$into/real_dump"
      head -c 35328 "$syx" >"$into/image_sized" ;;
    hex_text)
      /usr/bin/python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.stdout.write(" ".join("%02X" % b for b in d))' "$syx" >"$into/real_dump_hex" ;;
    midi_file)
      # The real dump as a format-0 file, one event per packet.
      /usr/bin/python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
track = b""
for m in d.split(b"\xf7")[:-1]:
    body = m[1:] + b"\xf7"
    n = len(body); v = bytes([n >> 7 | 0x80, n & 0x7F]) if n > 127 else bytes([n])
    track += b"\x00\xf0" + v + body
track += b"\x00\xff\x2f\x00"
sys.stdout.buffer.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 500) + b"MTrk" + struct.pack(">I", len(track)) + track)' "$syx" >"$into/real_dump_midi" ;;
  esac
}

run_one() {
  local target=$1
  local corpus=$work/corpus-$target
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  extra_seeds "$target" "$corpus"
  local log=$work/$target.log
  if TMPDIR=$work ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     build-fuzz/fuzz/fuzz_"$target" "$corpus" -max_total_time="$seconds" -timeout=5 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
       >"$log" 2>&1; then
    local runs coverage
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    echo "fuzz_$target: ok, $runs runs in ${seconds}s, $coverage"
  else
    echo "fuzz_$target: FAILED"
    tail -60 "$log"
    return 1
  fi
}

targets=()
for f in fuzz/fuzz_*.cpp; do
  name=$(basename "$f" .cpp)
  targets+=("${name#fuzz_}")
done
# Two at a time on two cores; every target runs even when one fails.
failed=0
export -f run_one extra_seeds
export work artifacts seconds real
printf '%s\n' "${targets[@]}" | xargs -P "$(( ${TVX_JOBS:-$(nproc)} < 2 ? 1 : 2 ))" -I{} bash -c 'run_one {}' || failed=1
exit $failed
