#include "cli/dupes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "d50/parameter_model.h"

namespace {
struct ByteSpan {
  size_t At, Length;
};

// Kept bytes 0xFF, those that say nothing of the sound (the names and the
// unused bytes) 0, eight to a word.
using SoundMask = std::array<uint64_t, PatchSize / sizeof(uint64_t)>;
SoundMask MakeMask() {
  Sound keep;
  keep.fill(0xFF);
  for (const PatchParameter& p : Parameters())
    if (p.IsName() || p.IsUnused())
      std::fill_n(&keep[static_cast<size_t>(p.Position() - 1)], p.Length, 0);
  SoundMask mask;
  std::memcpy(mask.data(), keep.data(), keep.size());
  return mask;
}

// The last step of splitmix64: every bit of the input moves every bit out.
uint64_t Mix(uint64_t value) {
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
  return value ^ (value >> 31);
}

// Four cheap chains (xor, rotate, times nine) over the words side by side,
// mixed at the end: a collection's every patch goes through it, and the
// sounds are compared whole where their hashes meet.
uint64_t HashOf(const Sound& sound) {
  std::array<uint64_t, 4> lanes = {1, 2, 3, 4};
  for (size_t at = 0; at < sound.size(); at += sizeof(uint64_t) * lanes.size())
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
      uint64_t word = 0;
      std::memcpy(&word, &sound[at + lane * sizeof word], sizeof word);
      lanes[lane] = std::rotl(lanes[lane] ^ word, 29) * 9;
    }
  uint64_t hash = 0;
  for (const uint64_t lane : lanes) hash = Mix(hash ^ lane);
  return hash;
}
static_assert(PatchSize % (4 * sizeof(uint64_t)) == 0);
}  // namespace

Sound SoundOf(const PatchImage& patch) {
  static const SoundMask mask = MakeMask();
  Sound sound;
  for (size_t word = 0; word < mask.size(); ++word) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, &patch.Bytes[word * sizeof bytes], sizeof bytes);
    bytes &= mask[word];
    std::memcpy(&sound[word * sizeof bytes], &bytes, sizeof bytes);
  }
  return sound;
}

void SoundGroups::Grow() {
  std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.Number == 0) continue;
    size_t at = s.Hash & mask;
    while (slots_[at].Number != 0) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

void SoundGroups::Reserve(size_t patches) {
  // The table grows with the sounds found, which may be far fewer.
  sounds_.reserve(patches);
  soundOf_.reserve(patches);
}

void SoundGroups::Add(const PatchImage& patch) {
  if (2 * (sounds_.size() + 1) > slots_.size()) Grow();
  const Sound sound = SoundOf(patch);
  const auto hash = static_cast<uint32_t>(HashOf(sound));
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  // The hash beside the number: only a sound whose hash is the same is read.
  for (; slots_[at].Number != 0; at = (at + 1) & mask) {
    const uint32_t number = slots_[at].Number - 1;
    if (slots_[at].Hash == hash && sounds_[number] == sound) {
      soundOf_.push_back(number);
      return;
    }
  }
  const auto number = static_cast<uint32_t>(sounds_.size());
  slots_[at] = {hash, number + 1};
  sounds_.push_back(sound);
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
