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

bool LessIgnoringCase(const std::string& left, const std::string& right) {
  const auto lowerLess = [](char x, char y) { return LowerCase(x) < LowerCase(y); };
  if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), lowerLess))
    return true;
  if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(), lowerLess))
    return false;
  return left < right;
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

void WriteEntry(Screen& screen, int number, const std::string& name) {
  for (const EntryPlace& place : Places) {
    if (number < place.first) continue;
    MoveTo(screen, place.column, number + place.rowOffset);
    WriteNumber(screen, number, 2);
    WriteText(screen, "  ");
    WriteUtf8(screen, ListingName(name, ListingNameWidth));
    return;
  }
}
}  // namespace

void AskDrive(Program& program) {
  Screen& screen = program.screen;
  MoveTo(screen, 1, 1);
  WriteText(screen, "Directory of Drive: (A) (B) or (C)?");
  MoveTo(screen, 3, 3);
  WriteText(screen, "<Enter> = Default Drive");
  MoveTo(screen, 3, 4);
  WriteText(screen, "<Escape> = Exit");
  MoveTo(screen, 37, 1);
  screen.LastKey = static_cast<uint8_t>(std::toupper(GetKey(screen)));
  if (screen.LastKey == EscapeChar) return;
  const int drive = DriveIndex(static_cast<char>(screen.LastKey));
  if (drive >= 0) {
    program.disk.SearchDrive = drive + 1;
  } else {
    screen.LastKey = ' ';
    program.disk.SearchDrive = 0;
  }
  ClearWindow(screen);
}

void DiskDirectory(Program& program, std::string_view extension) {
  Screen& screen = program.screen;
  ShowWindow(screen, program.shell.DirectoryWindow);
  AskDrive(program);
  if (screen.LastKey == EscapeChar) {
    RemoveWindow(screen);
    return;
  }
  MoveTo(screen, 3, 1);
  WriteText(screen, "Directory of Drive ");
  WriteText(screen, static_cast<char>(screen.LastKey));
  WriteText(screen, ":*");
  WriteText(screen, extension);

  const std::string directory =
      program.disk.SearchDrive == 0
          ? "."
          : DriveDirectory(program.disk.Drives, static_cast<char>(screen.LastKey));
  Listing listing;
  ListFiles(directory, extension, listing);
  const int shown = std::min(listing.Count, MaxEntries);
  for (int n = 1; n <= shown; ++n) WriteEntry(screen, n, listing.Names[static_cast<size_t>(n - 1)]);
  if (listing.Count > 0 && listing.Count <= MaxEntries) {
    MoveTo(screen, 54, 1);
    const long long free = FreeSpace(directory);
    if (free < 0) {
      WriteText(screen, " Invalid Drive. ");
    } else {
      WriteText(screen, " " + std::to_string(free) + " bytes free. ");
    }
  }
  MoveTo(screen, 2, 24);
  WriteText(screen, "Hit any key to continue...");
  screen.LastKey = GetKey(screen);
  RemoveWindow(screen);
}
