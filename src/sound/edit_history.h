#pragma once
// Undo and redo of one edit: every change to the edit buffer is a step that
// holds the patch before and after it. The oldest steps give way past
// HistorySteps; a change made after an undo drops the steps that were undone.
#include <array>
#include <optional>

#include "patch/patch_image.h"
#include "sound/changed_blocks.h"

constexpr int HistorySteps = 256;

struct EditStep {
  PatchImage Before, After;
};

struct EditHistory {
  std::array<EditStep, HistorySteps> Steps{};  // a ring from First
  int First = 0;
  int Count = 0;  // steps held
  int Done = 0;   // steps of those in effect; Count - Done can be redone
};

// Records the change from before to after; nothing when they are the same.
void RecordChange(EditHistory& history, const PatchImage& before, const PatchImage& after);
// Sets patch to what it was before the last step in effect (or after the
// next undone one); the blocks that changed, nothing when there is no step.
std::optional<ChangedBlocks> Undo(EditHistory& history, PatchImage& patch);
std::optional<ChangedBlocks> Redo(EditHistory& history, PatchImage& patch);
inline int UndoSteps(const EditHistory& history) {
  return history.Done;
}
inline int RedoSteps(const EditHistory& history) {
  return history.Count - history.Done;
}
// A fresh edit: no steps.
void ClearHistory(EditHistory& history);
