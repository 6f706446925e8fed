#pragma once
#include "shell/program.h"

void CreateWindows(Program& p);
void DisposeWindows(Program& p);
