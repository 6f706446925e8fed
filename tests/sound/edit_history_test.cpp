#include "sound/edit_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "d50/parameter_model.h"
#include "real_patches.h"
#include "sound/blend.h"
#include "sound/init_patch.h"
#include "sound/mutate.h"
#include "sound/tone_parts.h"

namespace {
void Set(PatchImage& patch, const char* path, const char* value) {
  ASSERT_TRUE(SetParameter(patch, *ParameterByPath(path), value)) << path << "=" << value;
}
}  // namespace

// Every kind of change the editor makes, one after another on a real patch:
// undo takes each back to the bytes before it and says which blocks to send,
// redo gives each again.
TEST(EditHistory, UndoOfEveryKindOfChangeGivesTheBytesBack) {
  const std::vector<PatchImage> bank = RealPatches(DigitalDreamsDump);
  struct Change {
    const char* kind;
    std::function<void(PatchImage&)> make;
    bool single;  // one block changed, so that one block is sent
    PatchBlock block;
  };
  const Change changes[] = {
      {"a value", [](PatchImage& patch) { Set(patch, "lower.partial2.tvf.cutoff", "3"); }, true,
       PatchBlock::LowerPartial2},
      {"a name", [](PatchImage& patch) { Set(patch, "patch.name", "Undo Me"); }, true,
       PatchBlock::PatchCommon},
      {"a received patch", [&](PatchImage& patch) { patch = bank[17]; }, false, {}},
      {"a pasted tone",
       [&](PatchImage& patch) {
         PastePart(CopyPart(bank[40], {PartKind::Tone, ToneSide::Lower}), patch,
                   {PartKind::Tone, ToneSide::Lower});
       },
       false,
       {}},
      {"a pasted partial",
       [&](PatchImage& patch) {
         PastePart(CopyPart(bank[3], {PartKind::Partial, ToneSide::Upper, 2}), patch,
                   {PartKind::Partial, ToneSide::Upper, 1});
       },
       true, PatchBlock::UpperPartial1},
      {"a swap", [](PatchImage& patch) { SwapTones(patch); }, false, {}},
      {"an initialised partial",
       [](PatchImage& patch) {
         InitialisePart(patch, {PartKind::Partial, ToneSide::Lower, 1});
       },
       true, PatchBlock::LowerPartial1},
      {"a mutation",
       [](PatchImage& patch) { patch = MutatePatch(patch, 40, SoundGroups(), 99); },
       false,
       {}},
      {"a blend", [&](PatchImage& patch) { patch = BlendPatches(patch, bank[60], 30); }, false, {}},
  };
  EditHistory history;
  PatchImage patch = bank[0];
  std::vector<PatchImage> states{patch};
  for (const Change& c : changes) {
    const PatchImage before = patch;
    c.make(patch);
    ASSERT_NE(before.Bytes, patch.Bytes) << c.kind << " changed nothing";
    RecordChange(history, before, patch);
    states.push_back(patch);
  }
  for (size_t i = std::size(changes); i-- > 0;) {
    const std::optional<ChangedBlocks> sent = Undo(history, patch);
    ASSERT_TRUE(sent) << changes[i].kind;
    EXPECT_EQ(patch.Bytes, states[i].Bytes) << changes[i].kind;
    EXPECT_EQ(sent->Single(), changes[i].single) << changes[i].kind;
    if (changes[i].single) {
      EXPECT_EQ(sent->Only(), changes[i].block) << changes[i].kind;
    }
    EXPECT_EQ(sent->Mask, BlocksChanged(states[i], states[i + 1]).Mask) << changes[i].kind;
  }
  EXPECT_FALSE(Undo(history, patch));
  EXPECT_EQ(patch.Bytes, bank[0].Bytes);
  for (size_t i = 0; i < std::size(changes); ++i) {
    ASSERT_TRUE(Redo(history, patch)) << changes[i].kind;
    EXPECT_EQ(patch.Bytes, states[i + 1].Bytes) << changes[i].kind;
  }
  EXPECT_FALSE(Redo(history, patch));
}

// Past the steps held, the oldest give way: the newest 256 still undo in order.
TEST(EditHistory, HoldsTheNewestStepsWhenMoreAreMade) {
  const PatchImage start = RealPatches(RobsCollDump)[5];
  const PatchParameter& level = *ParameterByPath("upper.partial1.tva.level");
  EditHistory history;
  PatchImage patch = start;
  std::vector<PatchImage> states{patch};
  constexpr int Made = HistorySteps + 45;
  for (int i = 0; i < Made; ++i) {
    const PatchImage before = patch;
    patch.At(level.Position()) = static_cast<uint8_t>((patch.At(level.Position()) + 1) % 101);
    RecordChange(history, before, patch);
    states.push_back(patch);
  }
  EXPECT_EQ(UndoSteps(history), HistorySteps);
  for (int i = 0; i < HistorySteps; ++i) ASSERT_TRUE(Undo(history, patch)) << i;
  EXPECT_EQ(patch.Bytes, states[Made - HistorySteps].Bytes);
  EXPECT_FALSE(Undo(history, patch));
  EXPECT_EQ(RedoSteps(history), HistorySteps);
}

// A change after an undo drops what was undone; a change to the same bytes is no step.
TEST(EditHistory, AChangeAfterUndoDropsTheRedoSteps) {
  const std::vector<PatchImage> bank = RealPatches(DescentDump);
  EditHistory history;
  PatchImage patch = bank[0];
  RecordChange(history, bank[0], bank[1]);
  RecordChange(history, bank[1], bank[2]);
  patch = bank[2];
  ASSERT_TRUE(Undo(history, patch));
  RecordChange(history, bank[1], bank[9]);
  patch = bank[9];
  RecordChange(history, bank[9], bank[9]);
  EXPECT_EQ(RedoSteps(history), 0);
  EXPECT_EQ(UndoSteps(history), 2);
  ASSERT_TRUE(Undo(history, patch));
  EXPECT_EQ(patch.Bytes, bank[1].Bytes);
  ClearHistory(history);
  EXPECT_FALSE(Undo(history, patch));
  EXPECT_FALSE(Redo(history, patch));
}
