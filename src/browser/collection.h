#pragma once
// The 64 slots a user fills from the library, to be saved as a bank.
#include <array>
#include <cstdint>

#include "patch/patch_image.h"

struct Collection {
  std::array<PatchImage, PatchCount> Slots{};
  std::array<bool, PatchCount> Filled{};
  // The library file each slot's patch came from (for its reverb data); -1 for none.
  std::array<int, PatchCount> Source = [] {
    std::array<int, PatchCount> none;
    none.fill(-1);
    return none;
  }();
  bool Unsaved = false;  // a change since it was last saved
};

// The first empty slot at or after from, wrapping round; -1 when all are filled.
int NextFreeSlot(const Collection& collection, int from = 0);
// Puts the patch into the next free slot; its index, or -1 when the collection is full.
int AddPatch(Collection& collection, const PatchImage& patch, int source = -1);
// Puts the patch into the slot, replacing what was there.
void PutPatch(Collection& collection, int slot, const PatchImage& patch, int source = -1);
void EmptySlot(Collection& collection, int slot);
// Moves a slot's content (filled or not) to another place, the slots between
// closing up behind it, as an item dragged in a list.
void MoveSlot(Collection& collection, int from, int to);
int FilledCount(const Collection& collection);
// The patch area of a bank with the collection's slots; empty ones stay zero.
PatchBank CollectionBank(const Collection& collection);
