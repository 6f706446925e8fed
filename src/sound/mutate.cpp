#include "sound/mutate.h"

#include <algorithm>
#include <array>
#include <optional>

#include "d50/parameter_model.h"

uint64_t SplitMix64::Next() {
  uint64_t mixed = (State += 0x9E3779B97F4A7C15ULL);
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  return mixed ^ (mixed >> 31);
}

uint64_t SplitMix64::Below(uint64_t bound) {
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t value = Next();
  while (value >= limit) value = Next();
  return value % bound;
}

GroupSet SoundGroups() {
  using enum ParameterGroup;
  GroupSet set;
  for (ParameterGroup g : {WgPitch, WgForm, Tvf, TvfEnvelope, Tva, TvaEnvelope, PitchEnvelope,
                           PitchModulation, Lfo1, Lfo2, Lfo3, Eq, Chorus, Structure})
    set.Add(g);
  return set;
}

Outcome<GroupSet> ParseGroups(std::string_view list) {
  using enum ParameterGroup;
  struct Gathered {
    std::string_view Name;
    std::array<ParameterGroup, 3> Groups;
    int Count;
  };
  static constexpr std::array<Gathered, 3> Gatherings{{
      {"wg", {WgPitch, WgForm}, 2},
      {"envelopes", {TvfEnvelope, TvaEnvelope, PitchEnvelope}, 3},
      {"lfo", {Lfo1, Lfo2, Lfo3}, 3},
  }};
  GroupSet set;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const auto gathered =
        std::find_if(Gatherings.begin(), Gatherings.end(),
                     [&](const Gathered& gathering) { return gathering.Name == name; });
    const std::optional<ParameterGroup> group = GroupByName(name);
    if (gathered != Gatherings.end()) {
      for (int i = 0; i < gathered->Count; ++i) set.Add(gathered->Groups[static_cast<size_t>(i)]);
    } else if (group && *group != Name && *group != Unused) {
      set.Add(*group);
    } else {
      return {.Error =
                  "no group '" + std::string(name) +
                  "' to mutate (see params for the groups; wg, envelopes and lfo gather theirs)"};
    }
    if (comma == std::string_view::npos) return {.Value = set};
    list.remove_prefix(comma + 1);
  }
}

PatchImage MutatePatch(const PatchImage& patch, int amount, GroupSet groups, uint64_t seed) {
  PatchImage out = patch;
  SplitMix64 random{seed};
  for (const PatchParameter& p : Parameters()) {
    if (p.IsName() || p.IsUnused()) continue;
    const int reach = amount * p.Maximum / 100;
    // A draw for every parameter, so the groups chosen do not move the others' steps.
    const int step = static_cast<int>(random.Below(static_cast<uint64_t>(2 * reach + 1))) - reach;
    if (!groups.Has(p.Group)) continue;
    const int value = std::clamp(out.At(p.Position()) + step, 0, static_cast<int>(p.Maximum));
    out.At(p.Position()) = static_cast<uint8_t>(value);
  }
  return out;
}
