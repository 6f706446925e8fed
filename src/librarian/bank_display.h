#pragma once
#include "shell/program.h"

void BankDisplay(Program& p);
void DrawBankNames(Program& p);
