#pragma once
#include "app/program.h"

void CreateWindows(Program& p);
void DisposeWindows(Program& p);
