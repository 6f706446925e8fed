#pragma once
#include "app/program.h"

void SendPatch(Program& program);
void PickPatch(Program& program);
void ExchangePatches(Program& program);
