#pragma once
// Variations of a patch: each parameter of the chosen groups moved by a
// random step of at most a share of its range. The generator is our own
// (splitmix64), so one seed, patch and amount give the same bytes anywhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "d50/patch_parameter.h"
#include "time/outcome.h"

struct SplitMix64 {
  uint64_t State = 0;
  uint64_t Next();
  // A whole number from 0 to bound - 1 (bound above 0).
  uint64_t Below(uint64_t bound);
};

// A set of parameter groups, bit n for ParameterGroup n.
struct GroupSet {
  uint32_t Bits = 0;
  bool Has(ParameterGroup group) const { return (Bits >> static_cast<int>(group) & 1) != 0; }
  void Add(ParameterGroup group) { Bits |= 1U << static_cast<int>(group); }
};
// The groups that shape a tone's sound: WG, TVF, TVA, the envelopes, the
// pitch modulation, the LFOs, EQ, chorus and the structure.
GroupSet SoundGroups();
// "wg,tvf-envelope,lfo": the model's group names, and "wg", "envelopes",
// "lfo" for the groups they gather; the reason for an unknown name, or for
// "name" and "unused" (names are never mutated).
Outcome<GroupSet> ParseGroups(std::string_view list);

// Each parameter of the groups moved by a step from -s to +s, s the amount
// (0-100) percent of its range rounded down, and held in its range.
PatchImage MutatePatch(const PatchImage& patch, int amount, GroupSet groups, uint64_t seed);
