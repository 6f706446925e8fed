#include "browser/query.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "d50/parameter_model.h"

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool NameHolds(const LibraryPatch& patch, const std::string& word) {
  const auto* at = std::search(patch.Folded.begin(), patch.Folded.end(), word.begin(), word.end());
  return at != patch.Folded.end() || word.empty();
}

// The folded name as numbers that compare as its characters do, with the
// patch's place last, so that one sort of them is a stable sort by name.
struct NameKey {
  uint64_t First, Second;
  uint32_t Last;  // the last two characters
  uint32_t Patch;
  auto operator<=>(const NameKey&) const = default;
};

uint64_t BigEndian(const char* at, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(at[i]);
  return value;
}

NameKey KeyOf(const LibraryPatch& patch, uint32_t index) {
  const char* name = patch.Folded.data();
  return {BigEndian(name, 8), BigEndian(name + 8, 8),
          static_cast<uint32_t>(BigEndian(name + 16, 2)), index};
}
}  // namespace

std::string_view SortName(SortOrder order) {
  switch (order) {
    case SortOrder::Name:
      return "name";
    case SortOrder::File:
      return "file";
    case SortOrder::Sound:
      return "sound";
  }
  return "";
}

Outcome<ParameterTest> ParseParameterTest(std::string_view term) {
  const size_t equals = term.find('=');
  const std::string path = Lower(term.substr(0, equals));
  const std::string_view value = term.substr(equals + 1);
  ParameterTest test;
  const PatchParameter* named = nullptr;
  for (const PatchParameter& p : Parameters()) {
    const std::string_view whole = p.Path;
    const bool ends = whole.size() > path.size() && whole.ends_with(path) &&
                      whole[whole.size() - path.size() - 1] == '.';
    if (path.empty() || (whole != path && !ends)) continue;
    named = &p;
    if (const std::optional<uint8_t> byte = ParseParameter(p, value))
      test.AnyOf.push_back({p.Position(), *byte});
  }
  if (named == nullptr) {
    return {.Error = std::string(term.substr(0, equals)) + ": no such parameter"};
  }
  if (test.AnyOf.empty()) {
    return {.Error = std::string(term) + ": the values are " + ValuesText(*named)};
  }
  return {.Value = test};
}

Filter ParseFilter(std::string_view text) {
  Filter filter;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (word.find('=') == std::string_view::npos) {
      filter.Words.push_back(Lower(word));
      continue;
    }
    Outcome<ParameterTest> test = ParseParameterTest(word);
    if (test.Ok())
      filter.Tests.push_back(std::move(test.Value));
    else if (filter.Error.empty())
      filter.Error = test.Error;
  }
  return filter;
}

bool Passes(const Filter& filter, const LibraryPatch& patch) {
  for (const ParameterTest& t : filter.Tests)
    if (std::none_of(t.AnyOf.begin(), t.AnyOf.end(), [&](const ParameterTest::Byte& byte) {
          return patch.Patch.At(byte.Position) == byte.Value;
        }))
      return false;
  for (const std::string& w : filter.Words)
    if (!NameHolds(patch, w)) return false;
  return true;
}

Orders MakeOrders(const Library& library) {
  const auto& all = library.Patches;
  Orders orders;
  // Patches are added file by file, slot by slot: that is the file order.
  orders.ByFile.resize(all.size());
  for (size_t i = 0; i < all.size(); ++i) orders.ByFile[i] = static_cast<uint32_t>(i);
  std::vector<NameKey> keys(all.size());
  for (size_t i = 0; i < all.size(); ++i) keys[i] = KeyOf(all[i], static_cast<uint32_t>(i));
  std::sort(keys.begin(), keys.end());
  orders.ByName.resize(all.size());
  for (size_t i = 0; i < keys.size(); ++i) orders.ByName[i] = keys[i].Patch;
  // A sound's patches together, in name order, the sounds in the order of
  // their first patch by name: a counting sort over the name order.
  std::vector<uint32_t> start(library.SoundCount.size(), UINT32_MAX);
  uint32_t next = 0;
  for (const uint32_t i : orders.ByName) {
    uint32_t& soundStart = start[all[i].Sound];
    if (soundStart != UINT32_MAX) continue;
    soundStart = next;
    next += library.SoundCount[all[i].Sound];
  }
  orders.BySound.resize(all.size());
  for (const uint32_t i : orders.ByName) orders.BySound[start[all[i].Sound]++] = i;
  return orders;
}

const std::vector<uint32_t>& OrderOf(const Orders& orders, SortOrder order) {
  switch (order) {
    case SortOrder::File:
      return orders.ByFile;
    case SortOrder::Sound:
      return orders.BySound;
    case SortOrder::Name:
      break;
  }
  return orders.ByName;
}

std::vector<uint32_t> Select(const Library& library, const std::vector<uint32_t>& order,
                             const Filter& filter, bool onePerSound) {
  std::vector<uint32_t> out;
  std::vector<bool> seen(onePerSound ? library.SoundCount.size() : 0, false);
  for (const uint32_t i : order) {
    const LibraryPatch& patch = library.Patches[i];
    if (!Passes(filter, patch)) continue;
    if (onePerSound) {
      if (seen[patch.Sound]) continue;
      seen[patch.Sound] = true;
    }
    out.push_back(i);
  }
  return out;
}
