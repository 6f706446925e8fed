#pragma once
#include "app/program.h"

void EditPatch(Program& p);
