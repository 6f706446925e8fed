// Reading a bank file in memory, in each encoding: the work that a search
// over a large collection does per file, beside the time to read it from disk.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/bank_layouts.h"

namespace {
std::vector<uint8_t> RealDump() {
  std::ifstream in(
      std::string(TVX_FIXTURES_DIR) + "/real-syx/knobkraft__Roland_D50_DIGITAL_DREAMS.syx",
      std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  const ReadResult r = ReadBankBytes(RealDump());
  Read(state, ImageBytes(r.Bank, r.ImageTail));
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
