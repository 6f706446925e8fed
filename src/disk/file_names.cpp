#include "disk/file_names.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "screen/cp437.h"

namespace {
constexpr std::string_view BankImageExtension = ".D50";
constexpr char CutMark = '~', Unshowable = '?';
// An extension longer than this is no extension worth keeping at a cut.
constexpr size_t LongestKeptExtension = 8;

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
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

char ToCp437(char32_t c) {
  const uint8_t code = c >= 0x20 ? UnicodeToCp437(c) : 0;
  return code != 0 ? static_cast<char>(code) : Unshowable;
}

// The next character of UTF-8 text; a byte that starts no valid sequence is
// one character that cannot be shown.
char32_t NextCharacter(std::string_view text, size_t& at) {
  const uint8_t lead = static_cast<uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead >= 0xF5 || at + static_cast<size_t>(extra) > text.size()) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (next & 0x3F);
  }
  constexpr char32_t Shortest[] = {0, 0x80, 0x800, 0x10000};
  if (c < Shortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0xFFFD;
  at += static_cast<size_t>(extra);
  return c;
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
    return names;
  }
  std::vector<std::string> names{path + std::string(extension)};
  for (std::string_view other : {extension, ExchangeExtension}) {
    std::string found = InAnyCase(path, other);
    if (!found.empty() && std::find(names.begin(), names.end(), found) == names.end())
      names.push_back(std::move(found));
  }
  if (HasExtension(path, extension)) names.push_back(path);
  return names;
}

bool ListedUnder(std::string_view name, std::string_view extension) {
  if (extension == ".*") return true;
  return HasExtension(name, extension) || (EqualIgnoringCase(extension, BankImageExtension) &&
                                           HasExtension(name, ExchangeExtension));
}

std::string ListingName(std::string_view name, int width) {
  std::string shown;
  for (size_t at = 0; at < name.size();) shown += ToCp437(NextCharacter(name, at));
  const size_t limit = static_cast<size_t>(std::max(width, 1));
  if (shown.size() <= limit) return shown;
  const size_t dot = shown.rfind('.');
  const bool keep = dot != std::string::npos && dot > 0 &&
                    shown.size() - dot <= LongestKeptExtension && shown.size() - dot + 1 < limit;
  const std::string extension = keep ? shown.substr(dot) : "";
  return shown.substr(0, limit - extension.size() - 1) + CutMark + extension;
}
