// Reading a bank file in memory, in each encoding: the work that a search
// over a large collection does per file, beside the time to read it from disk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/bank_layouts.h"

namespace {
std::vector<uint8_t> RealDump() {
  return ReadFile(RealSyxPath(DigitalDreamsDump));
}

void Read(benchmark::State& state, const std::vector<uint8_t>& file) {
  if (!ReadBankBytes(file).Ok()) {
    state.SkipWithError("the file does not read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReadBankBytes(file).Patches);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void ReadBulkDump(benchmark::State& state) {
  Read(state, RealDump());
}
void ReadBankImage(benchmark::State& state) {
  const ReadResult result = ReadBankBytes(RealDump());
  Read(state, ImageBytes(result.Bank, result.ImageTail));
}
void ReadHexText(benchmark::State& state) {
  Read(state, HexTextBytes(RealDump()).Bytes);
}
void ReadMidiFile(benchmark::State& state) {
  Read(state, MidiFileBytes(RealDump()).Bytes);
}
}  // namespace

BENCHMARK(ReadBulkDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBankImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadHexText)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadMidiFile)->Unit(benchmark::kMicrosecond);
