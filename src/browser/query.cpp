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

// The name as shown, blanks at the end left out of the comparison by being blanks.
bool NameBefore(const LibraryPatch& a, const LibraryPatch& b) {
  return std::memcmp(a.Folded.data(), b.Folded.data(), PatchNameLength) < 0;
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

bool ParseParameterTest(std::string_view term, ParameterTest& test, std::string& error) {
  const size_t equals = term.find('=');
  const std::string path = Lower(term.substr(0, equals));
  const std::string_view value = term.substr(equals + 1);
  test.AnyOf.clear();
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
    error = std::string(term.substr(0, equals)) + ": no such parameter";
    return false;
  }
  if (test.AnyOf.empty()) {
    error = std::string(term) + ": the values are " + ValuesText(*named);
    return false;
  }
  return true;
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
    ParameterTest test;
    std::string error;
    if (ParseParameterTest(word, test, error))
      filter.Tests.push_back(std::move(test));
    else if (filter.Error.empty())
      filter.Error = error;
  }
  return filter;
}

bool Passes(const Filter& filter, const LibraryPatch& patch) {
  for (const ParameterTest& t : filter.Tests)
    if (std::none_of(t.AnyOf.begin(), t.AnyOf.end(), [&](const ParameterTest::Byte& b) {
          return patch.Patch.At(b.Position) == b.Value;
        }))
      return false;
  for (const std::string& w : filter.Words)
    if (!NameHolds(patch, w)) return false;
  return true;
}

Orders MakeOrders(const Library& library) {
  const auto& all = library.Patches;
  std::vector<uint32_t> place(all.size());
  for (size_t i = 0; i < place.size(); ++i) place[i] = static_cast<uint32_t>(i);
  Orders orders;
  // Patches are added file by file, slot by slot: that is the file order.
  orders.ByFile = place;
  orders.ByName = place;
  std::stable_sort(orders.ByName.begin(), orders.ByName.end(),
                   [&](uint32_t a, uint32_t b) { return NameBefore(all[a], all[b]); });
  // A sound's patches together, the sounds by the name of their first patch
  // in name order, so that the copies of one sound follow each other.
  std::vector<uint32_t> rank(library.SoundCount.size(), UINT32_MAX);
  for (size_t i = 0; i < orders.ByName.size(); ++i) {
    uint32_t& r = rank[all[orders.ByName[i]].Sound];
    if (r == UINT32_MAX) r = static_cast<uint32_t>(i);
  }
  orders.BySound = orders.ByName;
  std::stable_sort(orders.BySound.begin(), orders.BySound.end(),
                   [&](uint32_t a, uint32_t b) { return rank[all[a].Sound] < rank[all[b].Sound]; });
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
