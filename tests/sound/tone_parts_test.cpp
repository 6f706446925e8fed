#include "sound/tone_parts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "d50/name_codec.h"
#include "real_patches.h"

namespace {
bool SameBlock(const PatchImage& first, PatchBlock firstBlock, const PatchImage& second,
               PatchBlock secondBlock) {
  return std::equal(first.Block(firstBlock), first.Block(firstBlock) + BlockSize,
                    second.Block(secondBlock));
}
std::string ToneName(const PatchImage& patch, PatchBlock common) {
  return D50::NameText(D50::ToneNameCodes(patch, common));
}
}  // namespace

TEST(ToneParts, TheTextsOfAPart) {
  struct Case {
    const char* text;
    bool valid;
    TonePart part;
  } cases[] = {
      {"", true, {PartKind::Patch}},
      {"upper", true, {PartKind::Tone, ToneSide::Upper}},
      {"lower", true, {PartKind::Tone, ToneSide::Lower}},
      {"upper.partial2", true, {PartKind::Partial, ToneSide::Upper, 2}},
      {"lower.partial1", true, {PartKind::Partial, ToneSide::Lower, 1}},
      {"lower.partial3", false, {}},
      {"upper.", false, {}},
      {"Upper", false, {}},
      {"lower.partial1.x", false, {}},
      {"patch", false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<TonePart> part = ParseTonePart(c.text);
    ASSERT_EQ(part.has_value(), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(*part, c.part) << c.text;
    if (c.part.Kind != PartKind::Patch) {
      EXPECT_EQ(TonePartName(*part), c.text);
    }
  }
}

TEST(ToneParts, EachBlockStandsForItsPart) {
  for (int n = 0; n < 7; ++n) {
    const auto block = static_cast<PatchBlock>(n);
    const std::span<const PatchBlock> blocks = PartBlocks(PartOfBlock(block));
    // The part holds the block, and a tone or the patch holds more than one.
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), block), blocks.end()) << n;
    EXPECT_EQ(blocks.size(), block == PatchBlock::PatchCommon ? 7u : n % 3 == 2 ? 3u : 1u) << n;
  }
}

// A tone moves whole to the other tone of another patch, its name with it;
// nothing else of the target changes.
TEST(ToneParts, AToneMovesWithItsNameToAnotherPatch) {
  const std::vector<PatchImage> bank = RealPatches(DigitalDreamsDump);
  const PatchImage& source = bank[12];
  PatchImage target = bank[30];
  ASSERT_NE(ToneName(source, PatchBlock::UpperCommon), ToneName(target, PatchBlock::LowerCommon));
  const Clipboard clip = CopyPart(source, {PartKind::Tone, ToneSide::Upper});
  ASSERT_TRUE(PastePart(clip, target, {PartKind::Tone, ToneSide::Lower}));
  using enum PatchBlock;
  EXPECT_TRUE(SameBlock(target, LowerPartial1, source, UpperPartial1));
  EXPECT_TRUE(SameBlock(target, LowerPartial2, source, UpperPartial2));
  EXPECT_TRUE(SameBlock(target, LowerCommon, source, UpperCommon));
  EXPECT_EQ(ToneName(target, LowerCommon), ToneName(source, UpperCommon));
  for (PatchBlock kept : {UpperPartial1, UpperPartial2, UpperCommon, PatchCommon})
    EXPECT_TRUE(SameBlock(target, kept, bank[30], kept)) << static_cast<int>(kept);
}

// A partial pasted onto the other tone's partial leaves the tone's name and
// common block as they were; the clipboard serves more than one paste.
TEST(ToneParts, APastedPartialKeepsTheTonesName) {
  const std::vector<PatchImage> bank = RealPatches(RobsCollDump);
  const Clipboard clip = CopyPart(bank[7], {PartKind::Partial, ToneSide::Upper, 1});
  for (int index : {7, 50}) {
    PatchImage target = bank[static_cast<size_t>(index)];
    ASSERT_TRUE(PastePart(clip, target, {PartKind::Partial, ToneSide::Lower, 2}));
    PatchImage expected = bank[static_cast<size_t>(index)];
    std::copy_n(bank[7].Block(PatchBlock::UpperPartial1), BlockSize,
                expected.Block(PatchBlock::LowerPartial2));
    EXPECT_EQ(target.Bytes, expected.Bytes) << index;
  }
}

// A part onto a part of another kind, or an empty clipboard: no change.
TEST(ToneParts, APasteOfTheWrongKindChangesNothing) {
  const std::vector<PatchImage> bank = RealPatches(DescentDump);
  struct Case {
    TonePart copied, target;
  } cases[] = {
      {{PartKind::Tone, ToneSide::Upper}, {PartKind::Partial, ToneSide::Lower, 1}},
      {{PartKind::Partial, ToneSide::Upper, 2}, {PartKind::Tone, ToneSide::Lower}},
      {{PartKind::Patch}, {PartKind::Tone, ToneSide::Upper}},
      {{PartKind::Partial, ToneSide::Lower, 1}, {PartKind::Patch}},
  };
  for (const Case& c : cases) {
    PatchImage target = bank[1];
    EXPECT_FALSE(PastePart(CopyPart(bank[0], c.copied), target, c.target))
        << TonePartName(c.copied) << " onto " << TonePartName(c.target);
    EXPECT_EQ(target.Bytes, bank[1].Bytes);
  }
  PatchImage target = bank[1];
  EXPECT_FALSE(PastePart(Clipboard{}, target, {PartKind::Patch}));
  EXPECT_EQ(target.Bytes, bank[1].Bytes);
}

TEST(ToneParts, SwapTradesTheTonesAndTwiceGivesThePatchBack) {
  for (const PatchImage& patch : RealPatches(DigitalDreamsDump)) {
    PatchImage swapped = patch;
    SwapTones(swapped);
    using enum PatchBlock;
    EXPECT_TRUE(SameBlock(swapped, UpperCommon, patch, LowerCommon));
    EXPECT_TRUE(SameBlock(swapped, LowerPartial2, patch, UpperPartial2));
    EXPECT_TRUE(SameBlock(swapped, PatchCommon, patch, PatchCommon));
    EXPECT_EQ(ToneName(swapped, UpperCommon), ToneName(patch, LowerCommon));
    SwapTones(swapped);
    EXPECT_EQ(swapped.Bytes, patch.Bytes);
  }
}
