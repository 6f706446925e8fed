#include "patch/patch_image.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout_v<PatchData>);
static_assert(offsetof(PatchData, EditBuffer) == sizeof(PatchBank),
              "the EditBuffer must follow the bank in memory");

uint8_t* BankMemory(PatchData& data) {
  return reinterpret_cast<uint8_t*>(&data);
}

void CopyBankToPatch(const PatchBank& bank, PatchNumber number, PatchImage& patch) {
  std::memcpy(patch.Bytes.data(), &bank.PatchArea[static_cast<size_t>(PatchOffset(number))],
              PatchSize);
}

void CopyPatchToBank(const PatchImage& patch, PatchBank& bank, PatchNumber number) {
  std::memcpy(&bank.PatchArea[static_cast<size_t>(PatchOffset(number))], patch.Bytes.data(),
              PatchSize);
}

void InitialisePatchData(PatchData& data) {
  data = PatchData{};
}
