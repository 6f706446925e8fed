#pragma once
// Which of a patch's seven blocks differ between two images: what a change
// must send to the synthesizer (the one block, or the whole patch).
#include <cstdint>

#include "patch/patch_image.h"

struct ChangedBlocks {
  uint8_t Mask = 0;  // bit n: PatchBlock n

  bool None() const { return Mask == 0; }
  // Exactly one block: that block alone is sent.
  bool Single() const { return Mask != 0 && (Mask & (Mask - 1)) == 0; }
  // The block of a Single() change.
  PatchBlock Only() const;
  bool Has(PatchBlock block) const { return (Mask >> static_cast<int>(block) & 1) != 0; }
};

ChangedBlocks BlocksChanged(const PatchImage& before, const PatchImage& after);
