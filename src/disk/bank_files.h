#pragma once
#include <cstdint>
#include <string_view>

#include "app/program.h"

// The save and load dialogs of the bank in memory (BankMemory: the bank and
// the start of the EditBuffer), in a .D50 image or an exchange file. Both run
// inside the current window, the bank menu's.
void SaveBank(Program& program);
void LoadBank(Program& program);
