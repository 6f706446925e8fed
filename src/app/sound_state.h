#pragma once
// What the editor's keys for programming sounds keep: the history and the
// compare state of the edit, and what outlives it (the clipboard, the test
// note, the next mutation's seed).
#include <cstdint>

#include "sound/audition.h"
#include "sound/compare.h"
#include "sound/edit_history.h"
#include "sound/tone_parts.h"

struct SoundState {
  EditHistory History;  // of the edit under way
  CompareState Compare;
  bool Compared = false;  // compare was used in this edit: the status says which sounds
  Clipboard Clip;
  TestNote Note;
  bool Audition = false;  // the test note after each mutation
  int MutateAmount = 10;  // percent of each range
  uint64_t NextSeed = 1;
  uint64_t LastSeed = 0;  // of the last mutation, shown
  bool Mutated = false;   // the status line shows LastSeed
};
