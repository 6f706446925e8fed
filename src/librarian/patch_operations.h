#pragma once
#include "app/program.h"

void SendPatch(Program& p);
void PickPatch(Program& p);
void ExchangePatches(Program& p);
