#pragma once
// What the disk dialogs keep between calls.
#include <array>
#include <string>

// Drive letters A, B and C stand for directories; an unset letter means the
// current directory.
struct DriveMap {
  std::array<std::string, 3> Directories;
};

struct DiskState {
  std::string CurrentFileName;  // at most 30 characters, as last typed
  DriveMap Drives;
};
