#include <gtest/gtest.h>

#include "cli/diff.h"
#include "cli/dupes.h"

namespace {
PatchImage Patch(uint8_t fill) {
  PatchImage patch;
  patch.Bytes.fill(fill);
  return patch;
}

constexpr int PatchName = BlockStart(PatchBlock::PatchCommon);
constexpr int UpperTone = BlockStart(PatchBlock::UpperCommon);
constexpr int LowerTone = BlockStart(PatchBlock::LowerCommon);
}  // namespace

TEST(Diff, EveryDifferingByteOnceAsItsParameter) {
  const PatchImage original = Patch(1);
  EXPECT_TRUE(DifferingParameters(original, original).empty());
  PatchImage changed = original;
  changed.At(PatchName + 17) = 2;                              // the last name character
  changed.At(BlockStart(PatchBlock::UpperPartial2) + 13) = 9;  // TVF cutoff
  changed.At(BlockStart(PatchBlock::LowerCommon) + 60) = 7;    // an unused byte
  changed.At(PatchName + 18) = 5;                              // key mode
  const auto found = DifferingParameters(original, changed);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0]->Block, PatchBlock::UpperPartial2);
  EXPECT_EQ(found[0]->Offset, 13);
  EXPECT_TRUE(found[1]->IsUnused());
  EXPECT_EQ(found[1]->Name, "(unused byte 60)");
  EXPECT_EQ(found[2]->Name, "Patch Name");
  EXPECT_EQ(found[3]->Name, "Key Mode");

  PatchDifference difference{"a.syx:11", "b.syx:12", original, changed, found};
  const std::string text = DifferenceText(difference);
  EXPECT_NE(text.find("--- a.syx:11"), std::string::npos) << text;
  EXPECT_NE(text.find("patch  Key Mode: "), std::string::npos) << text;
}

TEST(Dupes, SameSoundUnderOtherNamesGroupsInOrder) {
  SoundGroups groups;
  PatchImage original = Patch(3), renamed = Patch(3), other = Patch(3), loner = Patch(4);
  for (int i = 0; i < 18; ++i) renamed.At(PatchName + i) = 20;
  for (int i = 0; i < 10; ++i) renamed.At(UpperTone + i) = renamed.At(LowerTone + i) = 30;
  other.At(PatchName + 18) = 4;  // the key mode: another sound
  for (const PatchImage* p : {&other, &original, &loner, &renamed, &other, &original})
    groups.Add(*p);
  const auto found = groups.Groups();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (std::vector<int>{0, 4}));
  EXPECT_EQ(found[1], (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(groups.Patches(), 6);
  // One byte beside the names makes another sound.
  PatchImage near = original;
  near.At(UpperTone + 10) = 9;
  EXPECT_NE(SoundOf(near), SoundOf(original));
  EXPECT_EQ(SoundOf(renamed), SoundOf(original));
}

// Bytes that no parameter holds travel unchanged from whatever wrote them:
// two banks of one sound once differed only there and were not grouped.
TEST(Dupes, TheUnusedBytesAreNotCompared) {
  struct Case {
    int Position;
    bool SameSound;
  };
  for (const Case& c : std::initializer_list<Case>{
           {BlockStart(PatchBlock::UpperPartial1) + 54, true},  // the first unused byte
           {BlockStart(PatchBlock::LowerPartial2) + 63, true},  // the last of a partial
           {BlockStart(PatchBlock::LowerCommon) + 60, true},
           {BlockStart(PatchBlock::UpperPartial1) + 53, false},   // the last used one
           {BlockStart(PatchBlock::PatchCommon) + 18, false}}) {  // the key mode
    SCOPED_TRACE(c.Position);
    PatchImage original = Patch(0), changed = Patch(0);
    changed.At(c.Position) = 1;
    SoundGroups groups;
    groups.Add(original);
    groups.Add(changed);
    EXPECT_EQ(groups.Groups().size(), c.SameSound ? 1u : 0u);
  }
}

// Many sounds, so that the table of sounds grows several times: each patch
// still finds its own.
TEST(Dupes, GroupsHoldAcrossManySounds) {
  SoundGroups groups;
  constexpr int Sounds = 5000;
  for (int round = 0; round < 2; ++round)
    for (int n = 0; n < Sounds; ++n) {
      PatchImage patch = Patch(0);
      patch.At(BlockStart(PatchBlock::UpperPartial1) + 1) = static_cast<uint8_t>(n % 100);
      patch.At(BlockStart(PatchBlock::LowerPartial1) + 1) = static_cast<uint8_t>(n / 100);
      groups.Add(patch);
    }
  const auto found = groups.Groups();
  ASSERT_EQ(found.size(), static_cast<size_t>(Sounds));
  for (int n = 0; n < Sounds; ++n)
    EXPECT_EQ(found[static_cast<size_t>(n)], (std::vector<int>{n, n + Sounds}));
}
