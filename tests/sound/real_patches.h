#pragma once
// The patches of the real banks, for the operations on patches.
#include <vector>

#include "fixtures.h"
#include "formats/bank_layouts.h"

// The 64 patches of a real bank.
inline std::vector<PatchImage> RealPatches(const char* bank) {
  const ReadResult read = ReadBankBytes(RealBank(bank));
  std::vector<PatchImage> patches;
  for (int i = 0; i < PatchCount; ++i) patches.push_back(PatchOf(read, i));
  return patches;
}
