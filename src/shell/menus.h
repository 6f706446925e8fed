#pragma once
#include "app/program.h"

void MainMenu(Program& program);
void BankMenu(Program& program);
void ToggleMidiThru(Program& program);
const char* MidiThruText(const Program& program);
