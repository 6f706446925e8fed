#pragma once
#include "shell/program.h"

void EditPatch(Program& p);
