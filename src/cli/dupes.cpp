#include "cli/dupes.h"

#include <cstring>
#include <string_view>

#include "d50/parameter_model.h"

namespace {
struct NameSpan {
  size_t At, Length;
};

std::vector<NameSpan> NameSpans() {
  std::vector<NameSpan> spans;
  for (const PatchParameter& p : Parameters())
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

void SoundGroups::Add(const PatchImage& patch) {
  const Sound sound = SoundOf(patch);
  const uint64_t hash = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(sound.data()), sound.size()));
  uint32_t number = static_cast<uint32_t>(sounds_.size());
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last && number == sounds_.size(); ++it)
    if (sounds_[it->second] == sound) number = it->second;
  if (number == sounds_.size()) {
    sounds_.push_back(sound);
    byHash_.emplace(hash, number);
  }
  soundOf_.push_back(number);
}

std::vector<std::vector<int>> SoundGroups::Groups() const {
  std::vector<uint32_t> count(sounds_.size(), 0);
  for (uint32_t sound : soundOf_) ++count[sound];
  // Sounds are numbered as they first come, so the groups come out in that order.
  std::vector<int> group(sounds_.size(), -1);
  std::vector<std::vector<int>> out;
  for (size_t patch = 0; patch < soundOf_.size(); ++patch) {
    const uint32_t sound = soundOf_[patch];
    if (count[sound] < 2) continue;
    if (group[sound] < 0) {
      group[sound] = static_cast<int>(out.size());
      out.emplace_back().reserve(count[sound]);
    }
    out[static_cast<size_t>(group[sound])].push_back(static_cast<int>(patch));
  }
  return out;
}
