#include "sound/edit_history.h"

namespace {
EditStep& StepAt(EditHistory& history, int index) {
  return history.Steps[static_cast<size_t>((history.First + index) % HistorySteps)];
}
}  // namespace

void RecordChange(EditHistory& history, const PatchImage& before, const PatchImage& after) {
  if (before.Bytes == after.Bytes) return;
  history.Count = history.Done;
  if (history.Count == HistorySteps) {
    history.First = (history.First + 1) % HistorySteps;
    --history.Count;
  }
  StepAt(history, history.Count) = {before, after};
  history.Done = ++history.Count;
}

std::optional<ChangedBlocks> Undo(EditHistory& history, PatchImage& patch) {
  if (history.Done == 0) return std::nullopt;
  const EditStep& step = StepAt(history, --history.Done);
  const ChangedBlocks changed = BlocksChanged(patch, step.Before);
  patch = step.Before;
  return changed;
}

std::optional<ChangedBlocks> Redo(EditHistory& history, PatchImage& patch) {
  if (history.Done == history.Count) return std::nullopt;
  const EditStep& step = StepAt(history, history.Done++);
  const ChangedBlocks changed = BlocksChanged(patch, step.After);
  patch = step.After;
  return changed;
}

void ClearHistory(EditHistory& history) {
  history.First = history.Count = history.Done = 0;
}
