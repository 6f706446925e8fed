// The browser's filter over a library of 100,000 patches: what one key typed
// into the filter costs before the list is drawn (the drawing is 20 rows).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "browser/query.h"
#include "fixtures.h"
#include "formats/bank_layouts.h"

namespace {
constexpr int Banks = 1563;  // 100,032 patches
constexpr int TotalVolume = 384 + 32;

// The real banks, each patch's total volume moved by the bank's number, so
// that the library has many sounds and each real name many times.
const Library& BigLibrary() {
  static const Library library = [] {
    Library l;
    std::vector<ReadResult> real;
    for (const std::string& name : RealBanks()) real.push_back(ReadBankBytes(RealBank(name)));
    l.Patches.reserve(static_cast<size_t>(Banks) * PatchCount);
    const SoundMask mask = ParameterBytes();
    for (int i = 0; i < Banks; ++i) {
      ReadResult r = real[static_cast<size_t>(i) % real.size()];
      for (int p = 0; p < PatchCount; ++p) {
        uint8_t& volume = r.Bank.PatchArea[static_cast<size_t>(p * PatchSize + TotalVolume)];
        volume = static_cast<uint8_t>((volume + i) % 101);
      }
      AddToLibrary(l, "set/bank" + std::to_string(i) + ".syx", r, mask);
    }
    return l;
  }();
  return library;
}

const Orders& BigOrders() {
  static const Orders orders = MakeOrders(BigLibrary());
  return orders;
}

// One key: the filter text read, the list selected anew in the order shown.
void FilterKey(benchmark::State& state, const std::string& text, SortOrder order, bool one) {
  const Library& l = BigLibrary();
  const std::vector<uint32_t>& sorted = OrderOf(BigOrders(), order);
  size_t shown = 0;
  for (auto _ : state) {
    const Filter f = ParseFilter(text);
    shown = Select(l, sorted, f, one).size();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["patches"] = static_cast<double>(l.Patches.size());
  state.counters["shown"] = static_cast<double>(shown);
}
}  // namespace

BENCHMARK_CAPTURE(FilterKey, empty, std::string(""), SortOrder::Name, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, name_a, std::string("a"), SortOrder::Name, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, name_dre, std::string("dre"), SortOrder::Name, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, name_two_words, std::string("an dream"), SortOrder::File, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, structure, std::string("structure=3"), SortOrder::Sound, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, waveform_and_name, std::string("waveform=SAW e"), SortOrder::Name,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilterKey, one_of_each, std::string("e"), SortOrder::Name, true)
    ->Unit(benchmark::kMillisecond);
