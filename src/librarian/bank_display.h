#pragma once
#include <string>

#include "app/program.h"

void BankDisplay(Program& program);
void DrawBankNames(Program& program);
// "11 " to "88 " for the patch indexes 1-64.
std::string PatchNumberText(int index);
// Blanks rows 23-25 under the bank display, where its options and prompts go.
void ClearOptionRows(Program& program);
