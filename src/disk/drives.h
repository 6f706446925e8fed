#pragma once
// Drive letters on a system without them: A, B and C stand for directories
// given on the command line; an unset letter is the current directory.
#include <string>
#include <string_view>

#include "app/disk_state.h"

// 0, 1, 2 for A, B, C in either case; -1 for anything else.
int DriveIndex(char letter);
// The directory to list for a drive letter; "." when it is unset.
std::string DriveDirectory(const DriveMap& drives, char letter);
// A typed file name whose leading "A:", "B:" or "C:" is replaced by that
// drive's directory; other names are returned as typed.
std::string MapDriveName(const DriveMap& drives, std::string_view name);
