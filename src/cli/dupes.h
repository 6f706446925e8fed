#pragma once
// Patches that are the same sound: every byte alike but the patch name and
// the two tone names.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "patch/patch_image.h"

struct PatchPlace {
  int File = 0;    // the caller's number for the file
  int Index = -1;  // 0-63, or -1 for the patch of a single-patch file
  bool operator==(const PatchPlace&) const = default;
};

using Sound = std::array<uint8_t, PatchSize>;
// The patch with its names blanked.
Sound SoundOf(const PatchImage& patch);

class SoundGroups {
 public:
  void Add(PatchPlace place, const PatchImage& patch);
  // The groups of two patches or more, each in the order added, the groups in
  // the order of their first patch.
  std::vector<std::vector<PatchPlace>> Groups() const;
  int Patches() const { return patches_; }

 private:
  struct Group {
    Sound Bytes;
    std::vector<PatchPlace> Members;
  };
  std::vector<Group> groups_;
  std::unordered_multimap<uint64_t, size_t> byHash_;
  int patches_ = 0;
};
