#pragma once
#include <string_view>

#include "shell/program.h"

void DiskDirectory(Program& p, std::string_view extension);
