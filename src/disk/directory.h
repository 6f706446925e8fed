#pragma once
#include <string_view>

#include "app/program.h"

// Lists the files ending in the extension (".*": all) on a chosen drive, with
// the free space, on the whole screen.
void DiskDirectory(Program& program, std::string_view extension);
// The drive question; leaves the key in LastKey (a blank for the current
// drive) and sets SearchDrive.
void AskDrive(Program& program);
