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

WriteResult Again(const ReadResult& result) {
  const uint8_t device = static_cast<uint8_t>(result.Device);
  switch (result.Layout) {
    case BankLayout::Bulk:
      return BulkBytes(result.Bank, device);
    case BankLayout::Singles:
      return SinglesBytes(result.Bank, device);
    case BankLayout::Image:
      return {ImageBytes(result.Bank, result.ImageTail), {}};
    default:
      return SingleBytes(result.Patch, result.Layout, device);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  for (bool accept : {false, true}) {
    const ReadResult result = ReadBankBytes(input, {.AcceptChecksums = accept});
    REQUIRE(result.Error.find('\n') == std::string::npos);
    if (!result.Ok()) {
      REQUIRE(result.Patches == 0);
      REQUIRE(result.BreakOffset <= static_cast<long>(size));
      continue;
    }
    REQUIRE(result.Patches == (HoldsWholeBank(result.Layout) ? 64 : 1));
    REQUIRE(SevenBit(result.Bank.PatchArea) && SevenBit(result.Bank.ReverbArea) &&
            SevenBit(result.Patch.Bytes));
    REQUIRE(result.HasReverb == (CarriesReverb(result.Layout) && !ReverbAreaEmpty(result.Bank)));
    REQUIRE(result.Layout == BankLayout::Image ? result.Device == -1
                                               : result.Device >= 0 && result.Device <= 15);
    if (!accept && result.Layout != BankLayout::Single458) REQUIRE(result.ChecksumFaults.empty());
    // Bulk dumps without reverb data are not written again, by design.
    if (result.Layout == BankLayout::Bulk && !result.HasReverb) continue;
    const WriteResult again = Again(result);
    REQUIRE(again.Ok());
    if (result.Encoding != BankEncoding::Binary) {
      REQUIRE(ReadBankBytes(again.Bytes, {.AcceptChecksums = true}).Ok());
    } else if (result.ChecksumFaults.empty()) {
      const size_t compared = result.Layout == BankLayout::Image ? size : again.Bytes.size();
      REQUIRE(again.Bytes.size() >= size);
      REQUIRE(std::equal(input.begin(), input.end(), again.Bytes.begin(),
                         again.Bytes.begin() + static_cast<long>(compared)));
    }
  }
  return 0;
}
