#include <gtest/gtest.h>

#include "cli/patch_refs.h"
#include "d50/name_codec.h"

TEST(PatchRefs, NumbersAsOnTheSynthesizer) {
  struct Case {
    std::string text;
    bool ok;
    std::string file;
    int index;
  };
  const Case cases[] = {
      {"bank.syx:11", true, "bank.syx", 0},
      {"bank.syx:18", true, "bank.syx", 7},
      {"bank.syx:21", true, "bank.syx", 8},
      {"bank.syx:88", true, "bank.syx", 63},
      {"dir:with:colons/b.D50:47", true, "dir:with:colons/b.D50", 30},
      {"single.syx", true, "single.syx", -1},
      {"c:/banks/x.syx", true, "c:/banks/x.syx", -1},  // not two digits: a name
      {"bank.syx:1", true, "bank.syx:1", -1},
      {"bank.syx:09", false, "", 0},
      {"bank.syx:19", false, "", 0},
      {"bank.syx:91", false, "", 0},
      {"bank.syx:00", false, "", 0},
      {":11", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const Outcome<PatchRef> parsed = ParsePatchRef(c.text);
    EXPECT_EQ(parsed.Ok(), c.ok) << c.text;
    if (!c.ok) continue;
    const PatchRef& ref = parsed.Value;
    EXPECT_EQ(ref.File, c.file);
    EXPECT_EQ(ref.Index, c.index) << c.text;
    EXPECT_EQ(PatchRefName(ref), c.text);
  }
  EXPECT_EQ(PatchNumberName(0), "11");
  EXPECT_EQ(PatchNumberName(9), "22");
  EXPECT_EQ(PatchNumberName(63), "88");
}

TEST(PatchRefs, NamesWithoutTrailingBlanks) {
  PatchImage patch;
  const std::string name = " Pad 2";
  for (size_t i = 0; i < name.size(); ++i)
    patch.At(BlockStart(PatchBlock::PatchCommon) + static_cast<int>(i)) = D50::AsciiToChar(name[i]);
  patch.At(BlockStart(PatchBlock::UpperCommon)) = D50::AsciiToChar('U');
  patch.At(BlockStart(PatchBlock::UpperCommon) + 9) = D50::AsciiToChar('9');
  EXPECT_EQ(PatchNameText(patch), " Pad 2");
  EXPECT_EQ(UpperToneNameText(patch), "U        9");
  EXPECT_EQ(LowerToneNameText(patch), "");
}
