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
  std::string CurrentFileName;  // at most 30 characters, as last typed, in UTF-8
  DriveMap Drives;
  // The last directory question's answer: 0 for the current drive or 1-3 for A-C.
  int SearchDrive = 0;
};
