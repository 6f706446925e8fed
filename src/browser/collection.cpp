#include "browser/collection.h"

#include <algorithm>

int NextFreeSlot(const Collection& c, int from) {
  for (int i = 0; i < PatchCount; ++i) {
    const int slot = (from + i) % PatchCount;
    if (!c.Filled[static_cast<size_t>(slot)]) return slot;
  }
  return -1;
}

int AddPatch(Collection& c, const PatchImage& patch, int source) {
  const int slot = NextFreeSlot(c);
  if (slot >= 0) PutPatch(c, slot, patch, source);
  return slot;
}

void PutPatch(Collection& c, int slot, const PatchImage& patch, int source) {
  c.Slots[static_cast<size_t>(slot)] = patch;
  c.Source[static_cast<size_t>(slot)] = source;
  c.Filled[static_cast<size_t>(slot)] = true;
  c.Unsaved = true;
}

void EmptySlot(Collection& c, int slot) {
  if (!c.Filled[static_cast<size_t>(slot)]) return;
  c.Slots[static_cast<size_t>(slot)] = PatchImage{};
  c.Filled[static_cast<size_t>(slot)] = false;
  c.Source[static_cast<size_t>(slot)] = -1;
  c.Unsaved = true;
}

void MoveSlot(Collection& c, int from, int to) {
  if (from == to) return;
  auto rotate = [&](auto& slots) {
    const auto first = slots.begin();
    if (from < to)
      std::rotate(first + from, first + from + 1, first + to + 1);
    else
      std::rotate(first + to, first + from, first + from + 1);
  };
  rotate(c.Slots);
  rotate(c.Filled);
  rotate(c.Source);
  c.Unsaved = true;
}

int FilledCount(const Collection& c) {
  return static_cast<int>(std::count(c.Filled.begin(), c.Filled.end(), true));
}

PatchBank CollectionBank(const Collection& c) {
  PatchBank bank;
  for (int i = 0; i < PatchCount; ++i)
    if (c.Filled[static_cast<size_t>(i)])
      CopyPatchToBank(c.Slots[static_cast<size_t>(i)], bank, PatchNumberOfIndex(i));
  return bank;
}
