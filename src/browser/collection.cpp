#include "browser/collection.h"

#include <algorithm>

int NextFreeSlot(const Collection& collection, int from) {
  for (int i = 0; i < PatchCount; ++i) {
    const int slot = (from + i) % PatchCount;
    if (!collection.Filled[static_cast<size_t>(slot)]) return slot;
  }
  return -1;
}

int AddPatch(Collection& collection, const PatchImage& patch, int source) {
  const int slot = NextFreeSlot(collection);
  if (slot >= 0) PutPatch(collection, slot, patch, source);
  return slot;
}

void PutPatch(Collection& collection, int slot, const PatchImage& patch, int source) {
  collection.Slots[static_cast<size_t>(slot)] = patch;
  collection.Source[static_cast<size_t>(slot)] = source;
  collection.Filled[static_cast<size_t>(slot)] = true;
  collection.Unsaved = true;
}

void EmptySlot(Collection& collection, int slot) {
  if (!collection.Filled[static_cast<size_t>(slot)]) return;
  collection.Slots[static_cast<size_t>(slot)] = PatchImage{};
  collection.Filled[static_cast<size_t>(slot)] = false;
  collection.Source[static_cast<size_t>(slot)] = -1;
  collection.Unsaved = true;
}

void MoveSlot(Collection& collection, int from, int to) {
  if (from == to) return;
  auto rotate = [&](auto& slots) {
    const auto first = slots.begin();
    if (from < to)
      std::rotate(first + from, first + from + 1, first + to + 1);
    else
      std::rotate(first + to, first + from, first + from + 1);
  };
  rotate(collection.Slots);
  rotate(collection.Filled);
  rotate(collection.Source);
  collection.Unsaved = true;
}

int FilledCount(const Collection& collection) {
  return static_cast<int>(std::count(collection.Filled.begin(), collection.Filled.end(), true));
}

PatchBank CollectionBank(const Collection& collection) {
  PatchBank bank;
  for (int i = 0; i < PatchCount; ++i)
    if (collection.Filled[static_cast<size_t>(i)])
      CopyPatchToBank(collection.Slots[static_cast<size_t>(i)], bank, PatchNumberOfIndex(i));
  return bank;
}
