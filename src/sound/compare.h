#pragma once
// Compare: the patch as it was when the edit began sounds in place of the
// edit, and back; each switch sends the whole patch.
#include "patch/patch_image.h"

struct CompareState {
  bool SavedSounds = false;  // the patch as it was, not the edit
};

// Switches; the patch that sounds now.
inline const PatchImage& ToggleCompare(CompareState& state, const PatchImage& edit,
                                       const PatchImage& saved) {
  state.SavedSounds = !state.SavedSounds;
  return state.SavedSounds ? saved : edit;
}
