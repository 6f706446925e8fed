// The CPU an editor key for programming sounds takes before its bytes go
// out (undo, compare), and mutate's work for a bank of 64 variants.
#include <benchmark/benchmark.h>

#include <vector>

#include "d50/d50_sysex.h"
#include "d50/exclusive_codec.h"
#include "fixtures.h"
#include "formats/bank_layouts.h"
#include "sound/compare.h"
#include "sound/edit_history.h"
#include "sound/mutate.h"

namespace {
PatchImage RealPatch(int index) {
  return PatchOf(ReadBankBytes(ReadFile(RealSyxPath(DigitalDreamsDump))), index);
}

// The messages of what changed: one block's DT1, or the patch's two.
size_t Messages(const PatchImage& patch, const ChangedBlocks& changed) {
  if (changed.Single()) {
    const int start = BlockStart(changed.Only()) - 1;
    return static_cast<size_t>(
        D50::DataSetMessage(0, D50::SevenBitAddress(start), patch.Block(changed.Only()), BlockSize)
            .Length);
  }
  return static_cast<size_t>(
      D50::DataSetMessage(0, D50::SevenBitAddress(0), patch.Bytes.data(), 256).Length +
      D50::DataSetMessage(0, D50::SevenBitAddress(256), patch.Bytes.data() + 256, 192).Length);
}

// A full history (the worst the ring holds), one undo and its redo a round.
void UndoOneValue(benchmark::State& state) {
  PatchImage patch = RealPatch(3);
  EditHistory history;
  for (int i = 0; i < HistorySteps; ++i) {
    const PatchImage before = patch;
    patch.At(14) = static_cast<uint8_t>((patch.At(14) + 1) % 101);
    RecordChange(history, before, patch);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Messages(patch, *Undo(history, patch)));
    benchmark::DoNotOptimize(Messages(patch, *Redo(history, patch)));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

void UndoAReceivedPatch(benchmark::State& state) {
  PatchImage patch = RealPatch(3);
  EditHistory history;
  RecordChange(history, RealPatch(40), patch);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Messages(patch, *Undo(history, patch)));
    benchmark::DoNotOptimize(Messages(patch, *Redo(history, patch)));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

void CompareSwitch(benchmark::State& state) {
  const PatchImage edit = RealPatch(5), saved = RealPatch(6);
  CompareState compare;
  for (auto _ : state)
    benchmark::DoNotOptimize(Messages(ToggleCompare(compare, edit, saved), ChangedBlocks{0x7F}));
  state.SetItemsProcessed(state.iterations());
}

// mutate --count 64's work in the process: the variants and the bank's bulk dump.
void MutateBankOf64(benchmark::State& state) {
  const ReadResult read = ReadBankBytes(ReadFile(RealSyxPath(DigitalDreamsDump)));
  const PatchImage patch = PatchOf(read, 0);
  for (auto _ : state) {
    PatchBank bank = read.Bank;
    for (int i = 0; i < PatchCount; ++i)
      CopyPatchToBank(MutatePatch(patch, 30, SoundGroups(), 1000 + static_cast<uint64_t>(i)), bank,
                      PatchNumberOfIndex(i));
    benchmark::DoNotOptimize(BulkBytes(bank).Bytes.size());
  }
}
}  // namespace

BENCHMARK(UndoOneValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoAReceivedPatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(MutateBankOf64)->Unit(benchmark::kMillisecond);
