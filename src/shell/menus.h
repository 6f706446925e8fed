#pragma once
#include "app/program.h"

void MainMenu(Program& p);
void BankMenu(Program& p);
void ToggleMidiThru(Program& p);
const char* MidiThruText(const Program& p);
