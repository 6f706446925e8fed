#include "disk/file_names.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "screen/cp437.h"

char LowerCase(char character) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

namespace {
constexpr std::string_view BankImageExtension = ".D50";
constexpr char CutMark = '~';
// An extension longer than this is no extension worth keeping at a cut.
constexpr size_t LongestKeptExtension = 8;

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](char x, char y) { return LowerCase(x) == LowerCase(y); });
}

// The existing name base + extension in some case of the extension, the
// first by name when there are several; empty when there is none.
std::string InAnyCase(const std::string& path, std::string_view extension) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string found;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != base.size() + extension.size() || name.substr(0, base.size()) != base ||
        !EqualIgnoringCase(name.substr(base.size()), extension))
      continue;
    if (found.empty() || name < std::string_view(found)) found = name;
  }
  closedir(dir);
  if (found.empty() || slash == std::string::npos) return found;
  return path.substr(0, slash + 1) + found;
}

// The one file of the path's directory that the listing shows as the path's
// last part, a name cut with a '~'; empty when none or several do.
std::string ShownAs(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string shown = slash == std::string::npos ? path : path.substr(slash + 1);
  if (shown.find(CutMark) == std::string::npos) return {};
  std::string found;
  int matches = 0;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.' || ListingName(name, ListingNameWidth) != shown) continue;
    found = name;
    ++matches;
  }
  closedir(dir);
  if (matches != 1) return {};
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

void AddShownAs(std::vector<std::string>& names, const std::string& path) {
  std::string found = ShownAs(path);
  if (!found.empty() && std::find(names.begin(), names.end(), found) == names.end())
    names.push_back(std::move(found));
}
}  // namespace

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() &&
         EqualIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

std::vector<std::string> LoadCandidates(const std::string& path, std::string_view extension) {
  for (std::string_view exchange : {ExchangeExtension, MidiFileExtension}) {
    if (!HasExtension(path, exchange)) continue;
    // KV-501.SYX typed opens KV-501.syx: the extension in any case.
    std::vector<std::string> names{path};
    std::string found = InAnyCase(path.substr(0, path.size() - exchange.size()), exchange);
    if (!found.empty() && found != path) names.push_back(std::move(found));
    AddShownAs(names, path);
    return names;
  }
  std::vector<std::string> names{path + std::string(extension)};
  for (std::string_view other : {extension, ExchangeExtension}) {
    std::string found = InAnyCase(path, other);
    if (!found.empty() && std::find(names.begin(), names.end(), found) == names.end())
      names.push_back(std::move(found));
  }
  if (HasExtension(path, extension)) names.push_back(path);
  AddShownAs(names, path + std::string(extension));
  AddShownAs(names, path);
  return names;
}

bool ListedUnder(std::string_view name, std::string_view extension) {
  if (extension == ".*") return true;
  return HasExtension(name, extension) || (EqualIgnoringCase(extension, BankImageExtension) &&
                                           HasExtension(name, ExchangeExtension));
}

std::string ListingName(std::string_view name, int width) {
  std::u32string shown;
  for (size_t at = 0; at < name.size();) {
    const char32_t character = NextUtf8Character(name, at);
    shown += character >= 0x20 ? character : U'\uFFFD';
  }
  const size_t limit = static_cast<size_t>(std::max(width, 1));
  if (shown.size() > limit) {
    const size_t dot = shown.rfind(U'.');
    const bool keep = dot != std::u32string::npos && dot > 0 &&
                      shown.size() - dot <= LongestKeptExtension && shown.size() - dot + 1 < limit;
    const std::u32string extension = keep ? shown.substr(dot) : U"";
    shown = shown.substr(0, limit - extension.size() - 1) + char32_t{CutMark} + extension;
  }
  std::string text;
  for (const char32_t c : shown) AppendUtf8(text, c);
  return text;
}
