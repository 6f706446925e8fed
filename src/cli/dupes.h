#pragma once
// Patches that are the same sound: every parameter alike but the patch name
// and the two tone names; the unused bytes, which no parameter holds, are not
// compared either.
#include <array>
#include <cstdint>
#include <vector>

#include "patch/patch_image.h"

using Sound = std::array<uint8_t, PatchSize>;
// The patch with its names and its unused bytes blanked.
Sound SoundOf(const PatchImage& patch);

// Patches are numbered 0, 1, ... as they are added.
class SoundGroups {
 public:
  void Add(const PatchImage& patch);
  // Room for this many patches without growing.
  void Reserve(size_t patches);
  // The groups of two patches or more, each in the order added, the groups in
  // the order of their first patch.
  std::vector<std::vector<int>> Groups() const;
  int Patches() const { return static_cast<int>(soundOf_.size()); }

 private:
  void Grow();

  // Eight bytes, so that the table of a large collection stays in the cache.
  struct Slot {
    uint32_t Hash = 0;    // the sound's hash, its low half
    uint32_t Number = 0;  // the sound's number + 1; 0: free
  };
  std::vector<Sound> sounds_;      // each sound once
  std::vector<Slot> slots_;        // open addressing, at most half full
  std::vector<uint32_t> soundOf_;  // each patch's sound
};
