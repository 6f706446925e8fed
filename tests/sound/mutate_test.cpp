#include "sound/mutate.h"

#include <gtest/gtest.h>

#include "d50/parameter_model.h"
#include "real_patches.h"

namespace {
uint64_t Fnv1a(const PatchImage& patch) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (uint8_t b : patch.Bytes) hash = (hash ^ b) * 0x100000001B3ULL;
  return hash;
}
}  // namespace

// The generator is splitmix64 as published: its first outputs from seed 0.
TEST(Mutate, TheGeneratorIsSplitMix64) {
  SplitMix64 random{0};
  EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(random.Next(), 0x06C45D188009454FULL);
}

// One seed, patch and amount give one result on every machine: its digest
// is written down here, and a run again gives the same bytes.
TEST(Mutate, OneSeedGivesOneResult) {
  const PatchImage patch = RealPatches(DigitalDreamsDump)[0];
  const PatchImage once = MutatePatch(patch, 30, SoundGroups(), 20261225);
  EXPECT_EQ(Fnv1a(once), 0x1F2183AFD8404EF8ULL);
  EXPECT_EQ(MutatePatch(patch, 30, SoundGroups(), 20261225).Bytes, once.Bytes);
  EXPECT_NE(MutatePatch(patch, 30, SoundGroups(), 20261226).Bytes, once.Bytes);
}

// Over thousands of seeds, every patch of a real bank and every amount:
// each value stays in its range and within its step of where it was; names,
// unused bytes and the groups not chosen never move.
TEST(Mutate, EveryResultStaysInRangeAndInItsGroups) {
  const std::vector<PatchImage> bank = RealPatches(RobsCollDump);
  const Outcome<GroupSet> chosen = ParseGroups("tvf,lfo");
  ASSERT_TRUE(chosen.Ok()) << chosen.Error;
  const GroupSet choices[] = {SoundGroups(), chosen.Value};
  for (int seed = 0; seed < 4000; ++seed) {
    const PatchImage& patch = bank[static_cast<size_t>(seed % PatchCount)];
    const int amount = seed % 101;
    const GroupSet groups = choices[seed % 2];
    const PatchImage out = MutatePatch(patch, amount, groups, static_cast<uint64_t>(seed) * 7919);
    for (const PatchParameter& p : Parameters()) {
      for (int i = 0; i < p.Length; ++i) {
        const int at = p.Position() + i;
        if (p.IsName() || p.IsUnused() || !groups.Has(p.Group)) {
          ASSERT_EQ(out.At(at), patch.At(at)) << p.Path << " seed " << seed;
          continue;
        }
        ASSERT_LE(out.At(at), p.Maximum) << p.Path << " seed " << seed;
        if (patch.At(at) <= p.Maximum) {
          ASSERT_LE(std::abs(out.At(at) - patch.At(at)), amount * p.Maximum / 100)
              << p.Path << " seed " << seed;
        }
      }
    }
  }
}

TEST(Mutate, NoAmountNoChangeAndAFullOneChangesMuch) {
  for (const PatchImage& patch : RealPatches(DescentDump)) {
    EXPECT_EQ(MutatePatch(patch, 0, SoundGroups(), 5).Bytes, patch.Bytes);
    int moved = 0;
    const PatchImage out = MutatePatch(patch, 100, SoundGroups(), 5);
    for (size_t i = 0; i < out.Bytes.size(); ++i) moved += out.Bytes[i] != patch.Bytes[i];
    EXPECT_GT(moved, 100);
  }
}

TEST(Mutate, TheGroupsByName) {
  using enum ParameterGroup;
  struct Case {
    const char* list;
    bool valid;
    std::vector<ParameterGroup> groups;
  } cases[] = {
      {"tvf", true, {Tvf}},
      {"wg,tva-envelope", true, {WgPitch, WgForm, TvaEnvelope}},
      {"envelopes", true, {TvfEnvelope, TvaEnvelope, PitchEnvelope}},
      {"lfo,eq,chorus,structure", true, {Lfo1, Lfo2, Lfo3, Eq, Chorus, Structure}},
      {"output", true, {Output}},
      {"name", false, {}},
      {"unused", false, {}},
      {"tvf,", false, {}},
      {"", false, {}},
      {"TVF", false, {}},
  };
  for (const Case& c : cases) {
    const Outcome<GroupSet> set = ParseGroups(c.list);
    ASSERT_EQ(set.Ok(), c.valid) << c.list;
    if (!c.valid) {
      EXPECT_NE(set.Error.find("no group"), std::string::npos) << c.list;
      continue;
    }
    GroupSet expected;
    for (ParameterGroup g : c.groups) expected.Add(g);
    EXPECT_EQ(set.Value.Bits, expected.Bits) << c.list;
  }
}
