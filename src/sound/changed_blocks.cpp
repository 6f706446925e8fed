#include "sound/changed_blocks.h"

#include <algorithm>
#include <bit>

PatchBlock ChangedBlocks::Only() const {
  return static_cast<PatchBlock>(std::countr_zero(static_cast<unsigned>(Mask)));
}

ChangedBlocks BlocksChanged(const PatchImage& a, const PatchImage& b) {
  ChangedBlocks changed;
  for (int n = 0; n < PatchSize / BlockSize; ++n) {
    const auto block = static_cast<PatchBlock>(n);
    if (!std::equal(a.Block(block), a.Block(block) + BlockSize, b.Block(block)))
      changed.Mask = static_cast<uint8_t>(changed.Mask | 1U << n);
  }
  return changed;
}
