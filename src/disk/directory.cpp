#include "disk/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "disk/drives.h"
#include "disk/file_names.h"

namespace {
constexpr int MaxEntries = 60;

struct EntryPlace {
  int first, column, rowOffset;  // entries from `first` on go to this column, row n + offset
};
constexpr EntryPlace Places[] = {{41, 54, -38}, {21, 28, -18}, {1, 2, 2}};

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const auto lowerLess = [](char x, char y) { return Lower(x) < Lower(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) return false;
  return a < b;
}

// The first 61 matching ordinary files of a directory by name, ignoring case;
// one more than is shown tells whether the listing is cut.
struct Listing {
  std::array<std::string, MaxEntries + 1> Names;
  int Count = 0;
};

void ListFiles(const std::string& directory, std::string_view extension, Listing& out) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const std::string folder = directory + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !ListedUnder(name, extension)) continue;
    struct stat st {};
    if (stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    auto end = out.Names.begin() + out.Count;
    auto at = std::upper_bound(out.Names.begin(), end, name, LessIgnoringCase);
    if (at == out.Names.end()) continue;
    if (out.Count < static_cast<int>(out.Names.size())) ++out.Count;
    std::move_backward(at, out.Names.begin() + out.Count - 1, out.Names.begin() + out.Count);
    *at = name;
  }
  closedir(dir);
}

// Free bytes for the user, or -1 for a directory that cannot be asked.
long long FreeSpace(const std::string& directory) {
  struct statvfs vfs {};
  if (statvfs(directory.c_str(), &vfs) != 0) return -1;
  return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

void WriteEntry(Screen& s, int n, const std::string& name) {
  for (const EntryPlace& place : Places) {
    if (n < place.first) continue;
    MoveTo(s, place.column, n + place.rowOffset);
    WriteNumber(s, n, 2);
    WriteText(s, "  ");
    WriteUtf8(s, ListingName(name, ListingNameWidth));
    return;
  }
}
}  // namespace

void AskDrive(Program& p) {
  Screen& s = p.screen;
  MoveTo(s, 1, 1);
  WriteText(s, "Directory of Drive: (A) (B) or (C)?");
  MoveTo(s, 3, 3);
  WriteText(s, "<Enter> = Default Drive");
  MoveTo(s, 3, 4);
  WriteText(s, "<Escape> = Exit");
  MoveTo(s, 37, 1);
  s.LastKey = static_cast<uint8_t>(std::toupper(GetKey(s)));
  if (s.LastKey == EscapeChar) return;
  const int drive = DriveIndex(static_cast<char>(s.LastKey));
  if (drive >= 0) {
    p.disk.SearchDrive = drive + 1;
  } else {
    s.LastKey = ' ';
    p.disk.SearchDrive = 0;
  }
  ClearWindow(s);
}

void DiskDirectory(Program& p, std::string_view extension) {
  Screen& s = p.screen;
  ShowWindow(s, p.shell.DirectoryWindow);
  AskDrive(p);
  if (s.LastKey == EscapeChar) {
    RemoveWindow(s);
    return;
  }
  MoveTo(s, 3, 1);
  WriteText(s, "Directory of Drive ");
  WriteText(s, static_cast<char>(s.LastKey));
  WriteText(s, ":*");
  WriteText(s, extension);

  const std::string directory =
      p.disk.SearchDrive == 0 ? "." : DriveDirectory(p.disk.Drives, static_cast<char>(s.LastKey));
  Listing listing;
  ListFiles(directory, extension, listing);
  const int shown = std::min(listing.Count, MaxEntries);
  for (int n = 1; n <= shown; ++n) WriteEntry(s, n, listing.Names[static_cast<size_t>(n - 1)]);
  if (listing.Count > 0 && listing.Count <= MaxEntries) {
    MoveTo(s, 54, 1);
    const long long free = FreeSpace(directory);
    if (free < 0) {
      WriteText(s, " Invalid Drive. ");
    } else {
      WriteText(s, " " + std::to_string(free) + " bytes free. ");
    }
  }
  MoveTo(s, 2, 24);
  WriteText(s, "Hit any key to continue...");
  s.LastKey = GetKey(s);
  RemoveWindow(s);
}
