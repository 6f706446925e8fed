#include "sound/init_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "d50/name_codec.h"
#include "d50/parameter_model.h"
#include "real_patches.h"

// The file kept in the repository is the sound the code makes (written by
// `torvanellix init src/sound/init.syx`).
TEST(InitPatch, TheFileAndTheCodeAgree) {
  const ReadResult read = ReadBankBytes(ReadFile(TVX_INIT_SYX));
  ASSERT_FALSE(HoldsWholeBank(read.Layout)) << TVX_INIT_SYX;
  EXPECT_EQ(PatchOf(read, 0).Bytes, InitialPatch().Bytes);
}

// Every value listed reads back as listed in each place it is set, and every
// other parameter holds a value of its range.
TEST(InitPatch, EveryValueReadsAsListed) {
  const PatchImage& patch = InitialPatch();
  auto expect = [&](const std::string& prefix, std::span<const InitValue> values) {
    for (const InitValue& v : values) {
      const PatchParameter* parameter = ParameterByPath(prefix + std::string(v.Path));
      ASSERT_NE(parameter, nullptr) << prefix << v.Path;
      EXPECT_EQ(ParameterText(*parameter, patch), v.Value) << prefix << v.Path;
    }
  };
  for (const char* tone : {"upper.", "lower."}) {
    expect(std::string(tone) + "partial1.", InitPartialValues());
    expect(std::string(tone) + "partial2.", InitPartialValues());
    expect(std::string(tone) + "common.", InitToneValues());
  }
  expect("patch.", InitPatchValues());
  for (const PatchParameter& p : Parameters()) {
    if (p.IsName()) continue;
    EXPECT_LE(patch.At(p.Position()), p.Maximum) << p.Path;
    if (p.Length == 1 && !p.IsUnused()) {
      EXPECT_NE(ParameterText(p, patch), "?") << p.Path;
    }
  }
}

TEST(InitPatch, APartialKeepsItsTonesNameAndAToneTakesTheStartingOne) {
  const PatchImage real = RealPatches(DigitalDreamsDump)[9];
  const PatchImage& init = InitialPatch();
  using enum PatchBlock;
  PatchImage partial = real;
  InitialisePart(partial, {PartKind::Partial, ToneSide::Lower, 2});
  PatchImage expected = real;
  std::copy_n(init.Block(LowerPartial2), BlockSize, expected.Block(LowerPartial2));
  EXPECT_EQ(partial.Bytes, expected.Bytes);

  PatchImage tone = real;
  InitialisePart(tone, {PartKind::Tone, ToneSide::Upper});
  EXPECT_EQ(D50::TrimmedNameText(D50::ToneNameCodes(tone, UpperCommon)), "INIT TONE");
  EXPECT_TRUE(std::equal(tone.Block(LowerPartial1), tone.Block(PatchCommon) + BlockSize,
                         real.Block(LowerPartial1)));
  EXPECT_TRUE(std::equal(tone.Block(UpperPartial1), tone.Block(UpperCommon) + BlockSize,
                         init.Block(UpperPartial1)));

  PatchImage whole = real;
  InitialisePart(whole, {PartKind::Patch});
  EXPECT_EQ(whole.Bytes, init.Bytes);
}
