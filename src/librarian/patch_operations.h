#pragma once
#include "shell/program.h"

void SendPatch(Program& p);
void PickPatch(Program& p);
void ExchangePatches(Program& p);
