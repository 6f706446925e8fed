#include "sound/blend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "d50/parameter_model.h"
#include "real_patches.h"

TEST(Blend, TheEndsAreTheTwoPatches) {
  const std::vector<PatchImage> bank = RealPatches(DigitalDreamsDump);
  for (size_t i = 0; i + 1 < bank.size(); ++i) {
    EXPECT_EQ(BlendPatches(bank[i], bank[i + 1], 0).Bytes, bank[i].Bytes) << i;
    EXPECT_EQ(BlendPatches(bank[i], bank[i + 1], 100).Bytes, bank[i + 1].Bytes) << i;
  }
}

// Between the ends: a number lies between the two, rounded, and moves one
// way with the ratio; a label, a bias point, a name and the structure come
// whole from the nearer patch.
TEST(Blend, NumbersBetweenAndTheRestFromTheNearer) {
  const std::vector<PatchImage> robsColl = RealPatches(RobsCollDump),
                                descent = RealPatches(DescentDump);
  const PatchParameter& cutoff = *ParameterByPath("upper.partial1.tvf.cutoff");
  const PatchParameter& waveform = *ParameterByPath("lower.partial2.wg.waveform");
  const PatchParameter& structure = *ParameterByPath("upper.common.structure");
  int numbersBetween = 0;
  for (size_t i = 0; i < robsColl.size(); ++i) {
    int last = -1;
    for (int ratio : {0, 1, 25, 50, 51, 75, 99, 100}) {
      const PatchImage out = BlendPatches(robsColl[i], descent[i], ratio);
      const PatchImage& nearer = ratio <= 50 ? robsColl[i] : descent[i];
      const int firstCutoff = robsColl[i].At(cutoff.Position()),
                secondCutoff = descent[i].At(cutoff.Position());
      const int value = out.At(cutoff.Position());
      EXPECT_GE(value, std::min(firstCutoff, secondCutoff));
      EXPECT_LE(value, std::max(firstCutoff, secondCutoff));
      EXPECT_EQ(value, (firstCutoff * (100 - ratio) + secondCutoff * ratio + 50) / 100);
      if (last >= 0) {
        EXPECT_TRUE(secondCutoff >= firstCutoff ? value >= last : value <= last);
      }
      last = value;
      numbersBetween += value != firstCutoff && value != secondCutoff;
      for (const PatchParameter* p : {&waveform, &structure})
        EXPECT_EQ(out.At(p->Position()), nearer.At(p->Position())) << p->Path;
      const PatchParameter& name = *ParameterByPath("patch.name");
      const auto from = static_cast<size_t>(name.Position() - 1);
      EXPECT_TRUE(std::equal(out.Bytes.begin() + from, out.Bytes.begin() + from + name.Length,
                             nearer.Bytes.begin() + from));
    }
  }
  EXPECT_GT(numbersBetween, 0);
}
