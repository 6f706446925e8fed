// Any bytes as a bank file: a refusal is one line; what is read holds only
// 7-bit data, and written again in its own layout gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <span>

#include "formats/bank_layouts.h"
#include "require.h"

namespace {
bool SevenBit(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
}

WriteResult Again(const ReadResult& r) {
  const uint8_t device = static_cast<uint8_t>(r.Device);
  switch (r.Layout) {
    case BankLayout::Bulk:
      return BulkBytes(r.Bank, device);
    case BankLayout::Singles:
      return SinglesBytes(r.Bank, device);
    case BankLayout::Image:
      return {ImageBytes(r.Bank, r.ImageTail), {}};
    default:
      return SingleBytes(r.Patch, r.Layout, device);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  for (bool accept : {false, true}) {
    const ReadResult r = ReadBankBytes(input, {.AcceptChecksums = accept});
    REQUIRE(r.Error.find('\n') == std::string::npos);
    if (!r.Ok()) {
      REQUIRE(r.Patches == 0);
      REQUIRE(r.BreakOffset <= static_cast<long>(size));
      continue;
    }
    REQUIRE(r.Patches == (HoldsWholeBank(r.Layout) ? 64 : 1));
    REQUIRE(SevenBit(r.Bank.PatchArea) && SevenBit(r.Bank.ReverbArea) && SevenBit(r.Patch.Bytes));
    REQUIRE(r.HasReverb == (CarriesReverb(r.Layout) && !ReverbAreaEmpty(r.Bank)));
    REQUIRE(r.Layout == BankLayout::Image ? r.Device == -1 : r.Device >= 0 && r.Device <= 15);
    if (!accept && r.Layout != BankLayout::Single458) REQUIRE(r.ChecksumFaults.empty());
    // Bulk dumps without reverb data are not written again, by design.
    if (r.Layout == BankLayout::Bulk && !r.HasReverb) continue;
    const WriteResult again = Again(r);
    REQUIRE(again.Ok());
    if (r.Encoding != BankEncoding::Binary) {
      REQUIRE(ReadBankBytes(again.Bytes, {.AcceptChecksums = true}).Ok());
    } else if (r.ChecksumFaults.empty()) {
      const size_t compared = r.Layout == BankLayout::Image ? size : again.Bytes.size();
      REQUIRE(again.Bytes.size() >= size);
      REQUIRE(std::equal(input.begin(), input.end(), again.Bytes.begin(),
                         again.Bytes.begin() + static_cast<long>(compared)));
    }
  }
  return 0;
}
