#pragma once
// Patches that are the same sound: every byte alike but the patch name and
// the two tone names.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "patch/patch_image.h"

using Sound = std::array<uint8_t, PatchSize>;
// The patch with its names blanked.
Sound SoundOf(const PatchImage& patch);

// Patches are numbered 0, 1, ... as they are added.
class SoundGroups {
 public:
  void Add(const PatchImage& patch);
  // The groups of two patches or more, each in the order added, the groups in
  // the order of their first patch.
  std::vector<std::vector<int>> Groups() const;
  int Patches() const { return static_cast<int>(soundOf_.size()); }

 private:
  std::vector<Sound> sounds_;                           // each sound once
  std::unordered_multimap<uint64_t, uint32_t> byHash_;  // a sound's hash to its number
  std::vector<uint32_t> soundOf_;                       // each patch's sound
};
