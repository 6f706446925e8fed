#include "sound/changed_blocks.h"

#include <algorithm>
#include <bit>

PatchBlock ChangedBlocks::Only() const {
  return static_cast<PatchBlock>(std::countr_zero(static_cast<unsigned>(Mask)));
}

ChangedBlocks BlocksChanged(const PatchImage& before, const PatchImage& after) {
  ChangedBlocks changed;
  for (int n = 0; n < PatchSize / BlockSize; ++n) {
    const auto block = static_cast<PatchBlock>(n);
    if (!std::equal(before.Block(block), before.Block(block) + BlockSize, after.Block(block)))
      changed.Mask = static_cast<uint8_t>(changed.Mask | 1U << n);
  }
  return changed;
}
