#include "cli/dupes.h"

#include <cstring>
#include <string_view>

#include "cli/patch_parameters.h"

namespace {
struct NameSpan {
  size_t At, Length;
};

std::vector<NameSpan> NameSpans() {
  std::vector<NameSpan> spans;
  for (const PatchParameter& p : PatchParameters())
    if (p.IsName()) spans.push_back({static_cast<size_t>(p.Position() - 1), p.Length});
  return spans;
}
}  // namespace

Sound SoundOf(const PatchImage& patch) {
  static const std::vector<NameSpan> names = NameSpans();
  Sound sound = patch.Bytes;
  for (const NameSpan& n : names) std::memset(&sound[n.At], 0, n.Length);
  return sound;
}

void SoundGroups::Add(PatchPlace place, const PatchImage& patch) {
  ++patches_;
  const Sound sound = SoundOf(patch);
  const uint64_t hash = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(sound.data()), sound.size()));
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Group& group = groups_[it->second];
    if (group.Bytes != sound) continue;
    group.Members.push_back(place);
    return;
  }
  byHash_.emplace(hash, groups_.size());
  groups_.push_back({sound, {place}});
}

std::vector<std::vector<PatchPlace>> SoundGroups::Groups() const {
  std::vector<std::vector<PatchPlace>> out;
  for (const Group& g : groups_)
    if (g.Members.size() > 1) out.push_back(g.Members);
  return out;
}
