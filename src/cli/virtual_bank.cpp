#include "cli/virtual_bank.h"

#include <algorithm>
#include <array>
#include <span>

#include "formats/bank_file.h"

bool LoadVirtualBank(const std::string& path, VirtualD50& synthesizer, std::string& error) {
  const ReadResult bank = ReadBankFile(path);
  if (!bank.Ok()) {
    error = path + ": " + bank.Error;
    return false;
  }
  if (!HoldsWholeBank(bank.Layout)) {
    error = path + ": one patch (" + std::string(LayoutName(bank.Layout)) + "), not a whole bank";
    return false;
  }
  std::array<uint8_t, VirtualD50::MemorySize> memory{};
  std::copy(bank.Bank.PatchArea.begin(), bank.Bank.PatchArea.end(), memory.begin());
  std::copy(bank.Bank.ReverbArea.begin(), bank.Bank.ReverbArea.end(),
            memory.begin() + PatchAreaSize);
  synthesizer.LoadMemory(
      std::span<const uint8_t>(memory).first(bank.HasReverb ? memory.size() : PatchAreaSize));
  return true;
}
