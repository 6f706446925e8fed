#include "cli/virtual_bank.h"

#include <algorithm>
#include <array>
#include <span>

#include "formats/bank_file.h"

Outcome<> LoadVirtualBank(const std::string& path, VirtualD50& synthesizer) {
  const ReadResult bank = ReadBankFile(path);
  if (!bank.Ok()) return {.Error = path + ": " + bank.Error};
  if (!HoldsWholeBank(bank.Layout))
    return {.Error = path + ": one patch (" + std::string(LayoutName(bank.Layout)) +
                     "), not a whole bank"};
  std::array<uint8_t, VirtualD50::MemorySize> memory{};
  std::copy(bank.Bank.PatchArea.begin(), bank.Bank.PatchArea.end(), memory.begin());
  std::copy(bank.Bank.ReverbArea.begin(), bank.Bank.ReverbArea.end(),
            memory.begin() + PatchAreaSize);
  synthesizer.LoadMemory(
      std::span<const uint8_t>(memory).first(bank.HasReverb ? memory.size() : PatchAreaSize));
  return {};
}
